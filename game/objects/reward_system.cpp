/*
 * Draws weighted random cards and turns them into clickable copies for the selection panel.
 * OnEnable empties the holder, draws the cards, fills one copy per card and hands the list to the
 * animation before starting it. A click passes on only an index, so the drawn cards, the copies
 * and the animation's list must keep the same order.
 */
#include "game/objects/reward_system.h"

#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/objects/card_ui_animation.h"
#include "game/objects/score_system.h"
#include "game/teks/teks_card.h"

namespace game {

namespace {

// The label the card's name went to, rewritten with the card's amount.
void ShowAmount(engine::SceneObject& copy, const std::string& cardName, int amount) {
  // Gives text such as "Coins +57". It has to run after ApplyEffect so that the amount is what
  // remains on the label; a copy without a label is left alone.
  if (auto* label = copy.GetComponentInChildren<engine::ui::Text>()) label->SetText(cardName + " +" + std::to_string(amount));
}

}  // namespace

void RewardSystem::NormalizeProbabilities() {
  float sum = 0.0f;
  for (const CardProbabilityEntry& e : cardEntries) sum += e.probability;
  // Avoids dividing by zero and leaves the weights untouched. Otherwise they are scaled to a total
  // of 100: 1, 1 and 2 become 25, 25 and 50.
  if (sum <= 0.0f) return;
  for (CardProbabilityEntry& e : cardEntries) e.probability = e.probability / sum * 100.0f;
}

std::vector<std::shared_ptr<TeksCard>> RewardSystem::SelectCardsFromPool() const {
  std::vector<std::shared_ptr<TeksCard>> pool;
  for (const CardProbabilityEntry& e : cardEntries) {
    if (!e.card) continue;
    // The rounded weight is the number of entries in the pool, so the weights need not add up to
    // 100: 60 and 20 give the first card 60 of 80 entries, or 75%. A weight that rounds to 0 or
    // below is never drawn.
    const int copies = engine::text::RoundToInt(e.probability);
    for (int k = 0; k < copies; ++k) pool.push_back(e.card);
  }
  std::vector<std::shared_ptr<TeksCard>> result;
  std::vector<const TeksCard*> drawnUnique;
  // The attempt limit ends the loop when only used-up unique cards remain. With a single unique
  // card and three wanted, the first draw takes it, the other 99 are skipped and one card is
  // returned.
  for (int attempt = 0; attempt < kMaxDrawAttempts && static_cast<int>(result.size()) < numberOfCardsToShow; ++attempt) {
    if (pool.empty()) break;
    const std::shared_ptr<TeksCard>& card = pool[engine::Random::Range(0, static_cast<int>(pool.size()))];
    if (card->unique) {
      // A skipped repeat still uses up an attempt. Cards not marked unique may appear more than
      // once.
      if (std::find(drawnUnique.begin(), drawnUnique.end(), card.get()) != drawnUnique.end()) continue;
      drawnUnique.push_back(card.get());
    }
    result.push_back(card);
  }
  return result;
}

void RewardSystem::OnEnable() {
  engine::Transform& holder = *cardHolder;
  // Loops over a copy of the child list, so destroying children cannot disturb the iteration.
  for (engine::SceneObject* child : std::vector<engine::SceneObject*>(holder.gameObject().children())) engine::Destroy(child);

  CardUIAnimation& animation = *cardUIAnimation;
  const std::vector<std::shared_ptr<TeksCard>> drawn = SelectCardsFromPool();
  if (drawn.empty()) {
    // Nothing to choose from: a panel with no card would hold the player forever.
    animation.cards.clear();
    animation.FinishSelection();
    return;
  }
  std::vector<engine::Ref<engine::SceneObject>> copies;
  for (size_t i = 0; i < drawn.size(); ++i) {
    TeksCard& card = *drawn[i];
    engine::SceneObject* copy = engine::Instantiate(*cardPrefab, &holder.gameObject());
    if (card.cardName == "Coins") {
      // The upper bound is exclusive, so the amount is from 20 to 100.
      const int amount = engine::Random::Range(20, 101);
      card.ApplyEffect(copy, amount);
      ShowAmount(*copy, card.cardName, amount);
    } else if (card.cardName == "Add Base Multiplier") {
      const ScoreSystem* score = ScoreSystem::instance.Get();
      // Whole-number division raises the range by one for each 4000 points: a score of 9000 gives
      // b = 2 and an amount from 3 to 5. Without a score system, or with a negative score, b is 0
      // and the amount is from 1 to 3.
      const int b = std::max(score != nullptr ? score->GetCurrentScore() / 4000 : 0, 0);
      const int amount = engine::Random::Range(b + 1, b + 4);
      card.ApplyEffect(copy, amount);
      ShowAmount(*copy, card.cardName, amount);
    } else {
      card.ApplyEffect(copy, 0);
    }
    if (auto* button = copy->GetComponent<engine::ui::Button>()) {
      // The listener holds a Ref and tests it on each click, so a click after the animation is
      // gone does nothing.
      engine::Ref<CardUIAnimation> target = &animation;
      const int index = static_cast<int>(i);
      button->onClick.AddListener(copy, [target, index] {
        if (CardUIAnimation* a = target.Get()) a->SelectCard(index);
      });
    }
    copies.emplace_back(copy);
  }
  // The list must be in place before the animation starts, and its order matches the indexes
  // captured by the buttons.
  animation.cards = std::move(copies);
  animation.StartAnimation();
}

ENGINE_REGISTER(RewardSystem) {
  engine::RegisterRecord<CardProbabilityEntry>("CardProbabilityEntry")
      .Field("card", &CardProbabilityEntry::card)
      .Field("probability", &CardProbabilityEntry::probability);
  engine::RegisterComponent<RewardSystem>("RewardSystem")
      .Field("cardEntries", &RewardSystem::cardEntries)
      .Field("cardPrefab", &RewardSystem::cardPrefab)
      .Field("cardHolder", &RewardSystem::cardHolder)
      .Field("cardUIAnimation", &RewardSystem::cardUIAnimation)
      .Field("numberOfCardsToShow", &RewardSystem::numberOfCardsToShow);
}

}  // namespace game

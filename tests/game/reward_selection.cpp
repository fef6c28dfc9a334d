// The reward selection: the weighted draw, the amounts of the coin and base-multiplier cards,
// and one selection from the threshold to the match resuming.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/consumables/card_on_hand.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/card_idle_animation.h"
#include "game/objects/card_ui_animation.h"
#include "game/objects/player_movement.h"
#include "game/objects/reward_system.h"
#include "game/objects/score_system.h"
#include "game/teks/teks_card.h"
#include "game/teks/teks_card_effect_so.h"
#include "card_template.h"
#include "match_fixture.h"

using game::CardProbabilityEntry;
using game::CardUIAnimation;
using game::RewardSystem;
using game::TeksCard;

namespace {

// Counts its runs and lets a test look at the selection at the moment the card acts.
struct ProbeEffect : game::TeksCardEffectSO {
  int runs = 0;
  // Starts at -1, because 0 is a real amount: a card without an amount passes 0, and a test must
  // tell that from an effect that never ran.
  int lastAmount = -1;
  // Runs after the two records above are made and may be empty. It can be set after the card is
  // built, which the selection test needs because it looks at objects that exist only once the
  // match is loaded.
  std::function<void()> probe;
  void Execute(engine::SceneObject*, int amount) override {
    ++runs;
    lastAmount = amount;
    if (probe) probe();
  }
};

// Without an effect given the card gets a probe of its own, so each card has an effect and no two
// share one by accident.
std::shared_ptr<TeksCard> Card(const std::string& name, bool unique, std::shared_ptr<ProbeEffect> effect = nullptr) {
  auto card = std::make_shared<TeksCard>();
  card->name = name;
  card->cardName = name;
  card->unique = unique;
  card->cardIcon = std::make_shared<engine::Sprite>();
  card->effect = effect ? effect : std::make_shared<ProbeEffect>();
  return card;
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<TeksCard>>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.push_back(c->cardName);
  return out;
}

// The system is used bare, without a scene object: drawing and normalising need only its entries
// and the number of cards to show.
class RewardDrawTest : public ::testing::Test {
 protected:
  RewardSystem reward;
  // The scripted values sit in a static generator, so any left unused would otherwise feed the
  // next test.
  void TearDown() override { engine::Random::ClearScript(); }
};

TEST_F(RewardDrawTest, WeightsRoundHalfToEvenIntoPoolCopies) {
  // 0.5 gives no copy, 1.5 and 2.5 two each: a pool of four, B B C C.
  reward.cardEntries = {{Card("A", false), 0.5f}, {Card("B", false), 1.5f}, {Card("C", false), 2.5f}, {nullptr, 9.0f}};
  reward.numberOfCardsToShow = 4;
  // With four copies in the pool, a value u picks the copy at the whole part of 4u: 0.0 and 0.49
  // give 0 and 1, both B, while 0.5 and 0.99 give 2 and 3, both C. The entry without a card adds
  // no copies despite its weight of 9.
  engine::Random::ScriptUnitValues({0.0f, 0.49f, 0.5f, 0.99f});
  EXPECT_EQ(Names(reward.SelectCardsFromPool()), (std::vector<std::string>{"B", "B", "C", "C"}));
}

TEST_F(RewardDrawTest, AUniqueCardIsShownOnceAndACommonOneMayFillSeveralPlaces) {
  // The pool holds one copy of each, so 0.0 picks the unique card and 0.9 (1.8, cut to 1) the
  // coins. The number of places is left at its default of three.
  reward.cardEntries = {{Card("Unique", true), 1.0f}, {Card("Coins", false), 1.0f}};
  // The unique card comes up three times; the two repeats spend attempts and add nothing.
  engine::Random::ScriptUnitValues({0.0f, 0.0f, 0.0f, 0.9f, 0.9f});
  EXPECT_EQ(Names(reward.SelectCardsFromPool()), (std::vector<std::string>{"Unique", "Coins", "Coins"}));
}

TEST_F(RewardDrawTest, TwoUniqueCardsForThreePlacesGiveTwoAfterTheAttemptsRunOut) {
  reward.cardEntries = {{Card("One", true), 1.0f}, {Card("Two", true), 1.0f}};
  std::vector<std::string> names = Names(reward.SelectCardsFromPool());
  // The draw is not scripted here, so the order is open and only the count and the difference are
  // checked. The size is asserted first because both names are then read by index.
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
}

TEST_F(RewardDrawTest, AnEmptyOrWeightlessPoolDrawsNothing) {
  EXPECT_TRUE(reward.SelectCardsFromPool().empty());
  // A weight of 0.5 rounds to no copy, and zero and negative weights give none either, so the pool
  // is empty although there are three entries.
  reward.cardEntries = {{Card("A", false), 0.5f}, {Card("B", false), 0.0f}, {Card("C", false), -3.0f}};
  EXPECT_TRUE(reward.SelectCardsFromPool().empty());
}

TEST_F(RewardDrawTest, NormalisingScalesTheWeightsToAHundredAndLeavesAZeroSumAlone) {
  reward.cardEntries = {{Card("A", false), 1.0f}, {Card("B", false), 3.0f}};
  reward.NormalizeProbabilities();
  // The weights add up to 4, so 1 becomes 1 / 4 * 100 = 25 and 3 becomes 75. A sum of zero offers
  // nothing to divide by, which is why the last entry stays at 0.
  EXPECT_FLOAT_EQ(reward.cardEntries[0].probability, 25.0f);
  EXPECT_FLOAT_EQ(reward.cardEntries[1].probability, 75.0f);
  reward.cardEntries = {{Card("A", false), 0.0f}};
  reward.NormalizeProbabilities();
  EXPECT_EQ(reward.cardEntries[0].probability, 0.0f);
}

// ---- A selection in a match ----

class RewardSelectionTest : public game::testing::MatchFixture {
 protected:
  engine::HeadlessAudioDevice* device = nullptr;
  engine::Ref<engine::SceneObject> rewardObject;
  engine::Ref<CardUIAnimation> animation;
  engine::Ref<game::VerticalCardSelector> hand;

  void SetUp() override {
    MatchFixture::SetUp();
    device = &engine::Audio::UseHeadless();
  }
  void TearDown() override {
    engine::Random::ClearScript();
    MatchFixture::TearDown();
  }

  // Builds the match with a selection wired by hand and keeps it closed. The references bound at
  // the end are valid only after this has run, so each test calls it before touching the animation
  // or the hand.
  void LoadWith(std::vector<CardProbabilityEntry> entries) {
    ASSERT_TRUE(h.Build(
        [entries](engine::World& w) {
          BuildMatch(w, {});
          auto* canvas = w.FindObject("Canvas");
          // The selection stops the player's body, so the movement runs here (on a joystick
          // nobody touches).
          auto* player = w.FindObject("Player");
          player->AddComponent<engine::SpriteRenderer>();
          player->AddComponent<engine::Animator>();
          auto* movement = player->GetComponent<game::PlayerMovement>();
          movement->activeJoystick = w.CreateObject("Move Joystick", canvas, true)->AddComponent<engine::ui::FixedJoystick>();
          movement->SetEnabled(true);
          auto* handObject = w.CreateObject("Hand", canvas, true);
          handObject->AddComponent<game::VerticalCardSelector>();

          auto* card = game::testing::MakeCardTemplate(w);

          auto* reward = w.CreateObject("Reward", canvas, true);
          auto* panel = w.CreateObject("Panel", reward, true);
          panel->AddComponent<engine::ui::Image>();
          auto* holder = w.CreateObject("Cards", panel, true);
          auto* system = reward->AddComponent<RewardSystem>();
          auto* anim = reward->AddComponent<CardUIAnimation>();
          system->cardEntries = entries;
          system->cardPrefab = card;
          system->cardHolder = &holder->transform();
          system->cardUIAnimation = anim;
          anim->uiPanel = panel->rectTransform();
          // The object is switched off last, once its fields are wired. Switching it on is what
          // opens a selection, so from here on nothing opens until the score or a test does it.
          reward->SetActive(false);
        },
        "Match"));
    h.Step(2);
    Bind();
    rewardObject = h->FindObject("Canvas")->FindChild("Reward");
    animation = rewardObject->GetComponent<CardUIAnimation>();
    hand = h->FindFirst<game::VerticalCardSelector>();
    // The score system switches this object on at the threshold. A test that wants a score without
    // a selection sets it to null.
    game::ScoreSystem::instance->rewardUI = rewardObject;
  }

  // The threshold as the score keeper passes it: the player stopped, the panel on.
  void ReachThreshold() {
    game::PlayerMovement* movement = h->FindFirst<game::PlayerMovement>();
    // Set to true first, so that a false seen afterwards must come from the threshold itself.
    movement->isEnabled = true;
    auto* score = game::ScoreSystem::instance.Get();
    score->SetAccuracy(100.0f);
    // A multiplier this large makes a single scoring pass the threshold. The selection opens
    // inside SetScore, so callers may look at the cards without stepping a frame.
    score->SetMultiplier(1000.0f);
    score->SetScore();
  }
  bool MovementEnabled() { return h->FindFirst<game::PlayerMovement>()->isEnabled; }
  engine::SceneObject& CardAt(int i) { return *animation->cards.at(i); }
  void Take(int i) { CardAt(i).GetComponent<engine::ui::Button>()->Press(); }
  std::string LabelOf(int i) { return CardAt(i).GetComponentInChildren<engine::ui::Text>()->text; }
  int Sounds(const char* clip) { return static_cast<int>(device->Starts(clip).size()); }
};

TEST_F(RewardSelectionTest, OneSelectionFromTheThresholdToTheMatchResuming) {
  auto taken = std::make_shared<ProbeEffect>();
  // Starts as true, the opposite of what is expected, so the check below also fails if the probe
  // was never called.
  bool closingWhenTaken = true;
  LoadWith({{Card("Pick", true, taken), 1.0f}, {Card("Second", true), 1.0f}, {Card("Third", true), 1.0f}});
  taken->probe = [&] { closingWhenTaken = animation->IsClosing(); };
  device->ClearRequests();
  ReachThreshold();
  ASSERT_TRUE(rewardObject->IsActiveSelf());
  EXPECT_FALSE(MovementEnabled());
  ASSERT_EQ(animation->cards.size(), 3u);
  EXPECT_FALSE(hand->isEnable);
  // The cards can be taken from the very start; the flips that follow do not lock them.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(CardAt(i).GetComponent<engine::ui::Button>()->interactable);
  }

  // One flip starts every 0.1 s, each with its shuffle sound; each ends wobbling.
  h.Advance(0.05);
  EXPECT_EQ(Sounds("cardshuffle"), 1);
  // A total of 0.25 s: the flips begin at about 0, 0.1 and 0.2 s, so the third has started and is
  // still turning, and its idle motion is off.
  h.Advance(0.2);
  EXPECT_EQ(Sounds("cardshuffle"), 3);
  EXPECT_FALSE(CardAt(2).GetComponent<game::CardIdleAnimation>()->enabled());
  h.Advance(0.8);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(CardAt(i).GetComponent<game::CardIdleAnimation>()->enabled());

  // Three unique cards fill three places in random order, so the one with the probe has to be
  // looked up by its label.
  int pick = -1;
  for (int i = 0; i < 3; ++i)
    if (LabelOf(i) == "Pick") pick = i;
  ASSERT_GE(pick, 0);
  Take(pick);
  EXPECT_EQ(taken->runs, 1);
  EXPECT_FALSE(closingWhenTaken);  // the effect runs before the choice
  EXPECT_TRUE(animation->IsClosing());
  EXPECT_EQ(Sounds("SELECTREWARD"), 1);
  EXPECT_FALSE(rewardObject->FindChild("Panel")->GetComponent<engine::ui::Image>()->enabled());

  // Just short of one second after the choice the taken card stands at 1.2 times its size and the
  // others have shrunk to nothing, but the panel has not begun to leave.
  h.Advance(0.95);
  EXPECT_EQ(Sounds("whoosh2"), 0);
  EXPECT_EQ(CardAt(pick).transform().localScale().x, 1.2f);
  EXPECT_EQ(CardAt((pick + 1) % 3).transform().localScale().x, 0.0f);
  // Now 1.05 s after the choice: the sound marks the panel leaving. The player stays stopped until
  // the object is switched off, which the next half second covers.
  h.Advance(0.1);
  EXPECT_EQ(Sounds("whoosh2"), 1);
  EXPECT_TRUE(rewardObject->IsActiveSelf());
  EXPECT_FALSE(MovementEnabled());
  h.Advance(0.5);
  EXPECT_FALSE(rewardObject->IsActiveSelf());
  EXPECT_TRUE(animation->cards.empty());
  EXPECT_EQ(rewardObject->FindChild("Panel")->FindChild("Cards")->children().size(), 0u);
  EXPECT_TRUE(MovementEnabled());
  EXPECT_TRUE(hand->isEnable);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(RewardSelectionTest, OnlyTheFirstCardTakenCountsAndACardMayBeTakenMidFlip) {
  auto first = std::make_shared<ProbeEffect>();
  auto second = std::make_shared<ProbeEffect>();
  LoadWith({{Card("First", true, first), 1.0f}, {Card("Second", true, second), 1.0f}});
  // Two cards make a pool of two: 0.0 picks the first and 0.9 the second, so the places are known
  // and the presses below hit the intended cards.
  engine::Random::ScriptUnitValues({0.0f, 0.9f});
  device->ClearRequests();
  ReachThreshold();
  ASSERT_EQ(LabelOf(0), "First");
  h.Step(1);  // the first flip has begun, the second has not
  Take(0);
  Take(1);
  EXPECT_EQ(first->runs, 1);
  EXPECT_EQ(second->runs, 0);
  EXPECT_EQ(Sounds("SELECTREWARD"), 1);
  // The flips still running go on, with their sounds, while the other card shrinks.
  h.Advance(0.2);
  EXPECT_EQ(Sounds("cardshuffle"), 2);
  h.Advance(1.5);
  EXPECT_FALSE(rewardObject->IsActiveSelf());
  EXPECT_TRUE(MovementEnabled());
}

TEST_F(RewardSelectionTest, SwitchingOnWhileOpenBuildsNoSecondSelectionAndTheNextOpeningStartsClean) {
  LoadWith({{Card("Common", false), 1.0f}});
  ReachThreshold();
  // A copy of the references taken before the second switch-on. A rebuilt selection would hold
  // different objects, even with equal cards on them.
  std::vector<engine::Ref<engine::SceneObject>> shown = animation->cards;
  game::ScoreSystem::instance->rewardUI->SetActive(true);
  EXPECT_EQ(animation->cards, shown);
  h.Step(1);
  // Counted after a frame, on the holder itself: a second build would leave more than three
  // children here even if the list still looked right.
  EXPECT_EQ(rewardObject->FindChild("Panel")->FindChild("Cards")->children().size(), 3u);

  Take(0);
  h.Advance(1.6);
  ASSERT_FALSE(rewardObject->IsActiveSelf());
  // Opened again with no frame stepped, so what is checked next must be put right by the switch-on
  // itself: panel scale, closing flag, cards and buttons.
  rewardObject->SetActive(true);
  EXPECT_EQ(rewardObject->FindChild("Panel")->transform().localScale().x, 1.0f);  // back at once
  EXPECT_FALSE(animation->IsClosing());
  EXPECT_EQ(animation->cards.size(), 3u);
  EXPECT_TRUE(CardAt(0).GetComponent<engine::ui::Button>()->interactable);
}

TEST_F(RewardSelectionTest, ADrawWithNoCardClosesAtOnceAndGivesThePlayerAndHandBack) {
  // The only card rounds to no copies, so the draw is empty. The opening and closing both happen
  // inside SetScore; with no card to press, an open panel would hold the player for good.
  LoadWith({{Card("Too Light", false), 0.5f}});
  ReachThreshold();
  EXPECT_FALSE(rewardObject->IsActiveSelf());
  EXPECT_TRUE(MovementEnabled());
  EXPECT_TRUE(hand->isEnable);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

struct AmountCase {
  const char* cardName;
  int score;
  int low;
  int high;
};

class RewardAmountTest : public RewardSelectionTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(RewardAmountTest, TheAmountRunsFromItsLowToItsHighEndAndShowsOnTheCard) {
  const AmountCase& c = GetParam();
  auto effect = std::make_shared<ProbeEffect>();
  LoadWith({{Card(c.cardName, false, effect), 1.0f}});
  game::ScoreSystem::instance->rewardUI = nullptr;  // reach the score without opening
  auto* score = game::ScoreSystem::instance.Get();
  if (c.score > 0) {
    score->SetAccuracy(100.0f);
    // At full accuracy a scoring gives 50 points per multiplier, so 3950 needs 3950 / 50 = 79.
    // SetMultiplier adds to the current multiplier, hence the subtraction. Scores in the cases
    // must be multiples of 50.
    score->SetMultiplier(static_cast<float>(c.score / 50) - score->GetScoreMultiplier());
    score->SetScore();
  }
  // Guards the rest of the test: with a different score the expected range would belong to another
  // case.
  ASSERT_EQ(score->GetCurrentScore(), c.score);
  rewardObject->GetComponent<RewardSystem>()->numberOfCardsToShow = 2;
  // Two draws of the one card: the first amount at the bottom of the range, the second at the top.
  engine::Random::ScriptUnitValues({0.0f, 0.0f, 0.0f, 0.9999f});
  rewardObject->SetActive(true);
  ASSERT_EQ(animation->cards.size(), 2u);
  EXPECT_EQ(LabelOf(0), std::string(c.cardName) + " +" + std::to_string(c.low));
  EXPECT_EQ(LabelOf(1), std::string(c.cardName) + " +" + std::to_string(c.high));
  // The second card is taken, so the effect must receive the amount printed on that card and not
  // the one drawn for its neighbour.
  Take(1);
  EXPECT_EQ(effect->lastAmount, c.high);
}

// The multiplier range moves up by one for each full 4000 points: 3950 still gives 1 to 3, 4000
// gives 2 to 4 and 8000 gives 3 to 5. Both ends can be drawn.
INSTANTIATE_TEST_SUITE_P(Amounts, RewardAmountTest,
                         ::testing::Values(AmountCase{"Coins", 0, 20, 100}, AmountCase{"Add Base Multiplier", 0, 1, 3},
                                           AmountCase{"Add Base Multiplier", 3950, 1, 3},
                                           AmountCase{"Add Base Multiplier", 4000, 2, 4},
                                           AmountCase{"Add Base Multiplier", 8000, 3, 5}),
                         [](const auto& info) {
                           // Test names may not contain spaces, so the card name is replaced by
                           // one word chosen by its first letter. The score is added to keep the
                           // multiplier cases apart.
                           return std::string(info.param.cardName[0] == 'C' ? "Coins" : "Multiplier") + "At" +
                                  std::to_string(info.param.score);
                         });

TEST_F(RewardSelectionTest, OtherCardsGetNoAmount) {
  auto effect = std::make_shared<ProbeEffect>();
  LoadWith({{Card("Faster Feet", false, effect), 1.0f}});
  ReachThreshold();
  // The label is the bare name, without a plus sign and number. The effect still runs and receives
  // 0, which differs from the probe's starting value of -1.
  EXPECT_EQ(LabelOf(0), "Faster Feet");
  Take(0);
  EXPECT_EQ(effect->lastAmount, 0);
}

}  // namespace

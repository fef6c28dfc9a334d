// The reward selection in the real match scene: a forced threshold stops the player and shows
// three cards from the scene's pool; taking the coin card pays the wallet and the match resumes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/objects/card_ui_animation.h"
#include "game/objects/player_movement.h"
#include "game/objects/reward_system.h"
#include "game/objects/score_system.h"
#include "game/shop/shop_system.h"
#include "game/teks/teks_card.h"
#include "endless_fixture.h"

namespace {

// Adds only the clean-up for the scripted random values, which are static. TearDown also runs when
// an ASSERT ends the test early, so a leftover script can't steer the picks of the next test.
class EndlessReward : public game::testing::EndlessScene {
 protected:
  void TearDown() override { engine::Random::ClearScript(); }
};

TEST_F(EndlessReward, AThresholdOffersThreeCardsAndTakingTheCoinsCardPaysAndResumes) {
  engine::SceneObject* reward = Find("Canvas/Safe Area/Reward");
  ASSERT_NE(reward, nullptr);
  EXPECT_FALSE(reward->IsActiveSelf());
  auto& system = *reward->GetComponent<game::RewardSystem>();
  ASSERT_EQ(system.cardEntries.size(), 12u);
  float sum = 0.0f;
  for (const auto& e : system.cardEntries) {
    ASSERT_TRUE(e.card);
    // The probabilities are percentages: the twelve entries add up to 100, and none may be so
    // small that its card would hardly turn up.
    EXPECT_GT(e.probability, 0.5f) << e.card->cardName;
    EXPECT_EQ(e.card->unique, e.card->cardName != "Coins") << e.card->cardName;
    sum += e.probability;
  }
  EXPECT_FLOAT_EQ(sum, 100.0f);

  game::PlayerMovement* movement = h->FindFirst<game::PlayerMovement>();
  // Set by hand, so that the false further down can only come from the reward selection.
  movement->isEnabled = true;
  // The first pick lands on the coin card, the pool's first entry.
  engine::Random::ScriptUnitValues({0.0f});
  game::ScoreSystem& score = *game::ScoreSystem::instance;
  // SetScore works from the accuracy and the multiplier, so both go in first. The two values are
  // large enough to pass 1000 in one go, and the reward opens inside that call, without a step.
  score.SetAccuracy(100.0f);
  score.SetMultiplier(40.0f);
  score.SetScore();
  ASSERT_GE(score.GetCurrentScore(), 1000);
  EXPECT_TRUE(reward->IsActiveSelf());
  EXPECT_FALSE(movement->isEnabled);

  auto& animation = *reward->GetComponent<game::CardUIAnimation>();
  ASSERT_EQ(animation.cards.size(), 3u);
  engine::SceneObject& coins = *animation.cards[0];
  const std::string label = coins.GetComponentInChildren<engine::ui::Text>()->text;
  // rfind with position 0 can match only at the start, so this is a prefix test. The prefix is
  // seven characters long, which is why substr(7) starts at the digits: "Coins +35" gives 35.
  ASSERT_EQ(label.rfind("Coins +", 0), 0u) << label;
  const int amount = std::stoi(label.substr(7));
  EXPECT_GE(amount, 20);
  EXPECT_LE(amount, 100);

  h.Advance(1.0);
  const int before = game::ShopSystem::Instance()->GetCoins();
  // The wallet is paid within the press itself; only the closing of the screen and the player's
  // release need the 1.6 s below.
  coins.GetComponent<engine::ui::Button>()->Press();
  EXPECT_EQ(game::ShopSystem::Instance()->GetCoins(), before + amount);
  h.Advance(1.6);
  EXPECT_FALSE(reward->IsActiveSelf());
  EXPECT_TRUE(movement->isEnabled);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace

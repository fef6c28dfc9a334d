// The end of a match and the banner in the real match scene.

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "endless_fixture.h"
#include "game/objects/game_state_manager.h"

using engine::LogLevel;
using game::GameStateManager;

namespace {
using EndlessGameOver = game::testing::EndlessScene;
}  // namespace

// Runs the whole sequence of a game over on the match's own timers. Nothing is pressed after
// InvokeGameOver, so the panels, the result lines and the reload must all follow from that one
// call.
TEST_F(EndlessGameOver, AGameOverRunsItsPanelsAndReloadsToTheTitle) {
  Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
  h.Advance(1.0);
  ASSERT_FALSE(Find("Canvas/Title")->IsActiveSelf());
  // A Ref rather than a raw pointer: it turns empty once the reload destroys this manager, which
  // is how the test tells a new scene from the old one carrying on.
  engine::Ref<GameStateManager> first = GameStateManager::instance;
  h.log().Clear();
  first->InvokeGameOver();
  h.Advance(2.0);
  EXPECT_EQ(Find("Canvas/Safe Area/Game Over/Text")->GetComponent<engine::ui::Text>()->text, "Game Over");
  EXPECT_NEAR(Find("Canvas/Safe Area/Game Over")->transform().localPosition().x, 0.0f, 1e-3f);
  // This makes 6.8 s since the game over, just past the 6.5 s of typing; the 4.0 s further down
  // bring it to 10.8 s, by which time the scene has reloaded itself.
  h.Advance(4.8);  // the lines are typed out by 6.5 s
  EXPECT_TRUE(Find("Canvas/Safe Area/Result")->IsActiveSelf());
  EXPECT_EQ(Find("Canvas/Safe Area/Result/Text")->GetComponent<engine::ui::Text>()->text, "Score: 0\nCoins Earned: 0\n");
  h.Advance(4.0);
  EXPECT_FALSE(first);  // reloaded
  ASSERT_TRUE(GameStateManager::instance);
  EXPECT_TRUE(Find("Canvas/Title")->IsActiveSelf());
  EXPECT_FALSE(Find("Canvas/Safe Area/HUD")->IsActiveSelf());
  EXPECT_FALSE(Find("Canvas/Safe Area/Result")->IsActiveSelf());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// The banner needs no match under way: moving the player to the field's edge is enough. It is at
// rest one second in and gone again two seconds later.
TEST_F(EndlessGameOver, TheFieldEdgeBannerSlidesInAndAway) {
  engine::SceneObject* banner = Find("Canvas/Safe Area/Banner");
  h->FindObject("Player")->transform().SetPosition({0, 9.7f, 0});
  h.Step(2);
  ASSERT_TRUE(banner->IsActiveSelf());
  EXPECT_EQ(banner->GetComponentInChildren<engine::ui::Text>(true)->text, "NO!");
  h.Advance(1.0);
  EXPECT_NEAR(banner->transform().localPosition().x, 0.0f, 1e-3f);  // resting in the middle
  h.Advance(2.0);
  EXPECT_FALSE(banner->IsActiveSelf());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// The real match scene while its title screen is up: the match runs beneath the title, so
// the hub's hand changes must reach the lives label although the HUD is still off.

#include <gtest/gtest.h>

#include "endless_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/objects/game_state_manager.h"

using engine::LogLevel;
using game::GameStateManager;

namespace {

using EndlessTitleTest = game::testing::EndlessScene;

TEST_F(EndlessTitleTest, HandChangesUnderTheTitleReachTheLivesLabel) {
  ASSERT_FALSE(Find("Canvas/Safe Area/HUD")->IsActiveInTree());
  GameStateManager& hub = *GameStateManager::instance;
  hub.SetTsinelasCount(2);
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Lives/Count")->GetComponent<engine::ui::Text>()->text, "2/3");
  hub.InvokeGameReset();
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Lives/Count")->GetComponent<engine::ui::Text>()->text, "2/3");
  EXPECT_EQ(h.log().Count(LogLevel::Error, "PlayerHealth instance not found!"), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);

  // And still once the title is gone.
  Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
  h.Step(2);
  hub.SetTsinelasCount(1);
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Lives/Count")->GetComponent<engine::ui::Text>()->text, "1/3");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace

// The guard in the real match scene.

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "endless_fixture.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/taya_ai.h"

using engine::LogLevel;
using game::GameStateManager;

namespace {
using EndlessGuard = game::testing::EndlessScene;
}  // namespace

// The test never moves the player once it is out in the field, so the guard has to find, reach and
// tag it without help.
TEST_F(EndlessGuard, APlayerWhoWalksOutAndStandsStillIsTaggedAndLosesALife) {
  Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
  h.Advance(2.5);  // past the untargetable start
  engine::SceneObject* player = h->FindObject("Player");
  // Taken before the walk out, because the tag must put the player back at this height.
  const engine::Vec3 home = player->transform().position();
  player->transform().SetPosition({2, 0, 0});
  h.Step(2);
  ASSERT_EQ(GameStateManager::instance->GetState(), game::GameStateEnum::Vulnerable);
  // One step at a time, for at most 300 steps (five seconds), ending on the very step the life is
  // lost. The checks that follow then see the player and the guard before either has moved on.
  for (int i = 0; i < 60 * 5 && GameStateManager::instance->maxTsinelasCount == 3; ++i) h.Step(1);
  EXPECT_EQ(GameStateManager::instance->maxTsinelasCount, 2);
  // The loss comes off the maximum itself, so the label reads 2/2 and not 2/3.
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Lives/Count")->GetComponent<engine::ui::Text>()->text, "2/2");
  EXPECT_NEAR(player->transform().position().x, 0.0f, 0.05f);
  EXPECT_NEAR(player->transform().position().y, home.y, 0.05f);
  EXPECT_EQ(h->FindFirst<game::TayaAI>()->currentState, game::TayaAI::TayaState::Guard);
  h.Step(2);
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Guard State")->GetComponent<engine::ui::Text>()->text, "State: Guard");
  EXPECT_EQ(GameStateManager::instance->GetState(), game::GameStateEnum::Throwing);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

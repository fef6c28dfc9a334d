// The real match scene, loaded from its file.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/cloud/services.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/headless_world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/audio/lowpass_value_changer.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/taya_ai.h"
#include "endless_fixture.h"

using engine::LogLevel;
using game::GameStateEnum;
using game::GameStateManager;

namespace {

using EndlessTest = game::testing::EndlessScene;

}  // namespace

// The match already runs while the title covers it: state, tsinelas count and lives label are
// checked without pressing Play Game.
TEST_F(EndlessTest, OpensOnTheTitleWithTheMatchRunningBeneath) {
  EXPECT_TRUE(Find("Canvas/Title")->IsActiveSelf());
  EXPECT_FALSE(Find("Canvas/Safe Area/HUD")->IsActiveSelf());
  // The lines below dereference the instance, so a missing one has to end the test here.
  ASSERT_TRUE(GameStateManager::instance);
  EXPECT_EQ(GameStateManager::instance->GetState(), GameStateEnum::Throwing);
  EXPECT_EQ(GameStateManager::instance->GetTsinelasCount(), 3);
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Lives/Count")->GetComponent<engine::ui::Text>()->text, "3/3");
  h.Advance(10.0);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// The button pressed sits under Canvas/Safe Area/Title, while the object expected to hide is the
// separate Canvas/Title.
TEST_F(EndlessTest, PlayGameHidesTheTitleAndOpensTheFilter) {
  auto* filter = h->FindObject("Music Filter")->GetComponent<engine::AudioLowPassFilter>();
  EXPECT_FLOAT_EQ(filter->cutoffFrequency, 401.0f);
  Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
  // The cutoff is compared with its exact end value, so the change from 401 to 12000 must have
  // finished within this time.
  h.Advance(1.1);
  EXPECT_FALSE(Find("Canvas/Title")->IsActiveSelf());
  EXPECT_TRUE(Find("Canvas/Safe Area/HUD")->IsActiveSelf());
  EXPECT_FLOAT_EQ(filter->cutoffFrequency, 12000.0f);
}

TEST_F(EndlessTest, LeavingAndEnteringTheSafeZoneFlipsStateAndDebugLabel) {
  engine::SceneObject* player = h->FindObject("Player");
  // A copy taken before the move, since it is the way back into the safe zone later.
  engine::Vec3 home = player->transform().position();
  player->transform().SetPosition({0, 0, 0});
  h.Step(2);
  EXPECT_EQ(GameStateManager::instance->GetState(), GameStateEnum::Vulnerable);
  EXPECT_EQ(DebugText(), "State: Vulnerable   Tsinelas: 3");
  player->transform().SetPosition(home);
  h.Step(2);
  EXPECT_EQ(GameStateManager::instance->GetState(), GameStateEnum::Throwing);
  EXPECT_EQ(DebugText(), "State: Throwing   Tsinelas: 3");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessTest, RunningIntoTheFieldEdgeSaysNo) {
  // Just short of y = 10, the upper limit that the wall test below holds the player to.
  h->FindObject("Player")->transform().SetPosition({0, 9.7f, 0});
  h.Step(2);
  engine::SceneObject* banner = Find("Canvas/Safe Area/Banner");
  EXPECT_TRUE(banner->IsActiveSelf());
  EXPECT_EQ(banner->GetComponentInChildren<engine::ui::Text>(true)->text, "NO!");
}

TEST_F(EndlessTest, DraggingTheMoveJoystickRunsThePlayer) {
  // Input is fed through static calls and can outlast a test. Resetting at the start as well as
  // the end covers a test that a failed ASSERT left early.
  engine::Input::Reset();
  Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
  h.Step(2);
  auto* stick = Find("Canvas/Safe Area/HUD/Move Joystick")->GetComponent<engine::ui::DynamicJoystick>();
  ASSERT_NE(stick, nullptr);
  engine::SceneObject* player = h->FindObject("Player");
  engine::Vec3 start = player->transform().position();
  // A finger lands in the lower left of the screen and drags to the right.
  engine::Input::FeedTouchDown(1, {135, 200});
  // The touch gets a frame of its own, so the stick's background is seen to appear before the drag
  // begins.
  h.Step(1);
  EXPECT_TRUE(Find("Canvas/Safe Area/HUD/Move Joystick/Background")->IsActiveSelf());
  // The finger moves 260 - 135 = 125 to the right and 0 upward, enough for a full 1.0 across and
  // exactly 0 vertically.
  engine::Input::FeedTouchMove(1, {260, 200});
  h.Advance(1.0);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1.0f);
  EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
  engine::Vec3 now = player->transform().position();
  EXPECT_GT(now.x, start.x + 2.0f);
  EXPECT_NEAR(now.y, start.y, 0.2f);
  engine::Input::FeedTouchUp(1, {260, 200});
  h.Step(2);
  EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
  EXPECT_FALSE(Find("Canvas/Safe Area/HUD/Move Joystick/Background")->IsActiveSelf());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  engine::Input::Reset();
}

TEST_F(EndlessTest, TheWallsKeepThePlayerOnTheField) {
  engine::Input::Reset();
  // Only the walls are under test: the guard would tag the player on the way.
  h->FindFirst<game::TayaAI>()->SetEnabled(false);
  // A fed key stays down until false is fed, so Left is released before Up is pressed; otherwise
  // the second run would be diagonal.
  engine::Input::FeedKey(engine::KeyCode::LeftArrow, true);
  h.Advance(4.0);
  EXPECT_GT(h->FindObject("Player")->transform().position().x, -6.0f);
  engine::Input::FeedKey(engine::KeyCode::LeftArrow, false);
  engine::Input::FeedKey(engine::KeyCode::UpArrow, true);
  h.Advance(6.0);
  EXPECT_LT(h->FindObject("Player")->transform().position().y, 10.0f);
  // The lower bound proves that the player really ran upward and did not pass the check above by
  // standing still.
  EXPECT_GT(h->FindObject("Player")->transform().position().y, 5.0f);
  engine::Input::Reset();
}

// Uses no fixture: the built app runs as a child process and is judged by its exit status and
// output.
TEST(EndlessApp, SixHundredHeadlessFramesLogNoError) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char dir[] = "/tmp/dravolen-endless-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // popen captures standard output only; 2>&1 brings error output into the same text.
  std::string cmd = std::string(DRAVOLEN_APP_PATH) + " --headless --scene Endless --frames 600 --data-dir " + dir + " 2>&1";
  // pclose as deleter also closes the pipe if the test returns early.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  // release() gives up ownership so that the deleter doesn't close the pipe a second time. Zero
  // means a normal exit with code 0.
  int status = pclose(pipe.release());
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

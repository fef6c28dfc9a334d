// The throw in the real match scene, driven by touches on its throw joystick.

#include <gtest/gtest.h>

#include "endless_fixture.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/player_interaction.h"
#include "game/objects/tsinelas_collision.h"

using engine::LogLevel;
using engine::Vec2;
using game::GameStateManager;

namespace {

// Both counters are globals of the file and outlive a test's scene, so the test that reads them
// sets them to zero first.
int g_outs = 0;
int g_ins = 0;
struct CrossingCounter : engine::Component {
  void Start() override {
    GameStateManager::OnPlayerOutBounds.Subscribe(this, &CrossingCounter::Out);
    GameStateManager::OnPlayerInsideBounds.Subscribe(this, &CrossingCounter::In);
  }
  void OnDestroy() override {
    // The events are static members of GameStateManager and outlive the scene. Without this pair
    // they would keep handlers that point at a destroyed counter.
    GameStateManager::OnPlayerOutBounds.Unsubscribe(this, &CrossingCounter::Out);
    GameStateManager::OnPlayerInsideBounds.Unsubscribe(this, &CrossingCounter::In);
  }
  void Out() { ++g_outs; }
  void In() { ++g_ins; }
};

class EndlessThrowTest : public game::testing::EndlessScene {
 protected:
  // Input is reset before the scene loads, so no finger left down by an earlier test reaches it.
  // The HUD is off while the title is up, so Play Game has to be pressed before the joystick can
  // take a touch.
  void SetUp() override {
    engine::Input::Reset();
    EndlessScene::SetUp();
    Find("Canvas/Safe Area/Title/Play Game")->GetComponent<engine::ui::Button>()->Press();
    h.Step(2);
  }
  void TearDown() override { engine::Input::Reset(); }

  // Pulls the throw joystick down by `pixels` for a few frames and lets go.
  void PullAndRelease(float pixels) {
    const engine::Vec3 c = Find("Canvas/Safe Area/HUD/Throw Joystick/Background")->transform().position();
    const Vec2 centre{c.x, c.y};
    engine::Input::FeedTouchDown(0, centre);
    h.Step(1);
    // For 120 pixels the finger passes 30, 60, 90 and 120, one position per frame.
    for (int i = 1; i <= 4; ++i) {
      engine::Input::FeedTouchMove(0, centre - Vec2{0.0f, pixels * i / 4.0f});
      h.Step(1);
    }
    // The finger rests at full pull for ten frames, and the release comes at that same offset, so
    // lifting it does not change the aim.
    h.Step(10);
    engine::Input::FeedTouchUp(0, centre - Vec2{0.0f, pixels});
    h.Step(1);
  }
  // Counts slippers lying or flying in the scene, not those in hand. After one throw this is 1
  // while the hub's count has gone from 3 to 2.
  size_t Slippers() { return h->FindAll<game::TsinelasCollision>().size(); }
};

TEST_F(EndlessThrowTest, EachPullAndReleaseLaunchesOneSlipper) {
  GameStateManager& hub = *GameStateManager::instance;
  ASSERT_TRUE(Find("Canvas/Safe Area/HUD/Throw Joystick")->IsActiveInTree());
  PullAndRelease(120.0f);
  h.Advance(1.0);
  EXPECT_EQ(Slippers(), 1u);
  EXPECT_EQ(hub.GetTsinelasCount(), 2);
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Lives/Count")->GetComponent<engine::ui::Text>()->text, "2/3");
  h.Advance(1.5);  // the input lock
  PullAndRelease(120.0f);
  h.Advance(1.0);
  EXPECT_EQ(Slippers(), 2u);
  EXPECT_EQ(hub.GetTsinelasCount(), 1);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessThrowTest, ThreeThrowsEmptyTheHandAndTheLastRestStartsTheEviction) {
  GameStateManager& hub = *GameStateManager::instance;
  for (int i = 0; i < 3; ++i) {
    PullAndRelease(120.0f);
    // Waiting 2.5 s outlasts the launch delay and the input lock. A shorter wait could have the
    // next pull refused.
    h.Advance(2.5);
  }
  EXPECT_EQ(Slippers(), 3u);
  EXPECT_EQ(hub.GetTsinelasCount(), 0);
  // The guard answers the eviction at once, so the state is looked at when it turns.
  for (int i = 0; i < 600 && hub.GetState() != game::GameStateEnum::Eviction; ++i) h.Step(1);
  EXPECT_EQ(hub.GetState(), game::GameStateEnum::Eviction);
  EXPECT_EQ(DebugText(), "State: Eviction   Tsinelas: 0");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessThrowTest, ThePickUpAreaDoesNotDoubleASafeZoneCrossing) {
  g_outs = g_ins = 0;
  h->CreateObject("Counter")->AddComponent<CrossingCounter>();
  // This step lets the counter's Start subscribe before the player first crosses the line.
  h.Step(1);
  engine::SceneObject* player = h->FindObject("Player");
  const engine::Vec3 home = player->transform().position();
  player->transform().SetPosition({0, 0, 0});
  h.Step(3);
  EXPECT_EQ(g_outs, 1);
  player->transform().SetPosition(home);
  h.Step(3);
  EXPECT_EQ(g_ins, 1);
  // Still 1 after the way back: coming home must not raise a second out event.
  EXPECT_EQ(g_outs, 1);
}

TEST_F(EndlessThrowTest, WalkingOverARecoverableSlipperPutsItBackInHand) {
  GameStateManager& hub = *GameStateManager::instance;
  PullAndRelease(120.0f);
  h.Advance(3.0);
  ASSERT_EQ(Slippers(), 1u);
  EXPECT_EQ(hub.GetTsinelasCount(), 2);
  game::TsinelasCollision* t = h->FindFirst<game::TsinelasCollision>();
  ASSERT_TRUE(t->isRecoverable);
  // The step that follows removes the slipper, so `t` must not be used after it.
  h->FindObject("Player")->transform().SetPosition(t->transform().position());
  h.Step(3);
  EXPECT_EQ(Slippers(), 0u);
  EXPECT_EQ(hub.GetTsinelasCount(), 3);
  EXPECT_TRUE(h->FindFirst<game::PlayerInteraction>()->isTsinelasRecovered);
  EXPECT_EQ(Find("Canvas/Safe Area/HUD/Lives/Count")->GetComponent<engine::ui::Text>()->text, "3/3");
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

}  // namespace

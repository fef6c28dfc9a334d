/*
 * Drives the player in a small headless world, from stick and key input through to the body's
 * velocity, and checks the effects on sprite, arrow, sound and animator. Tests share one scene
 * setup whose first frame has already run, so the untargetable window of the start is open when a
 * test begins. Input set before a frame is read in that frame and pushes the body from the next
 * physics step, which is why several tests spend a frame before they measure. Timed effects are
 * checked shortly before and after their expected end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/scene_object.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/physics/body2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/player_movement.h"

using engine::LogLevel;
using engine::Vec2;
using game::PlayerMovement;

namespace {

// A joystick whose outputs the test sets directly.
struct ScriptedStick : engine::ui::Joystick {
  void Set(Vec2 v) { input_ = v; }
};

struct MovementTest : ::testing::Test {
  engine::testing::HeadlessWorld h;
  engine::Ref<PlayerMovement> move;
  engine::Ref<engine::Body2D> body;
  engine::Ref<ScriptedStick> stick;
  engine::Ref<engine::SceneObject> arrow;
  engine::HeadlessAudioDevice* audio = nullptr;

  void SetUp() override {
    // Preferences, input and audio are process-wide, so what an earlier test left there is cleared
    // or replaced before the world is built.
    engine::Prefs::Close();
    engine::Input::Reset();
    audio = &engine::Audio::UseHeadless();
    ASSERT_TRUE(h.Build([](engine::World& w) {
      auto* sound = w.CreateObject("Audio");
      auto* sfx = sound->AddComponent<engine::AudioSource>();
      sfx->playOnAwake = false;
      auto* music = sound->AddComponent<engine::AudioSource>();
      music->playOnAwake = false;
      auto* handler = sound->AddComponent<game::SFXHandler>();
      handler->sfxSource = sfx;
      handler->bgm = music;
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      handler->audioButtons = {w.CreateObject("A", canvas, true)->AddComponent<engine::ui::Image>(),
                               w.CreateObject("B", canvas, true)->AddComponent<engine::ui::Image>()};
      handler->audioButtonIcons = {nullptr, nullptr, nullptr, nullptr};

      auto* stickObject = w.CreateObject("Stick", canvas, true);
      auto* s = stickObject->AddComponent<ScriptedStick>();

      auto* p = w.CreateObject("Player");
      p->SetTag("Player");
      p->AddComponent<engine::Body2D>()->linearDamping = 3.0f;  // the movement turns it off
      p->AddComponent<engine::CircleCollider2D>()->radius = 0.4f;
      p->AddComponent<engine::SpriteRenderer>();
      p->AddComponent<engine::Animator>()->controller =
          engine::Assets::Load<engine::AnimatorController>("data/animators/player.json");
      auto* origin = w.CreateObject("Indicator Origin", p);
      auto* a = w.CreateObject("Direction Arrow");
      a->AddComponent<engine::SpriteRenderer>();
      auto* m = p->AddComponent<PlayerMovement>();
      m->activeJoystick = s;
      m->directionIndicator = a;
      m->directionIndicatorOrigin = origin;
      m->isEnabled = true;
    }));
    h.Step(1);
    engine::World& w = h.world();
    move = w.FindFirst<PlayerMovement>();
    body = move->GetComponent<engine::Body2D>();
    stick = w.FindFirst<ScriptedStick>();
    arrow = w.FindObject("Direction Arrow");
  }
  void TearDown() override { engine::Input::Reset(); }

  float Speed() { return body->velocity().Magnitude(); }
  // Whole physics steps: a 0.02 s frame runs exactly one.
  void Steps(int n) {
    h.SetFrameLength(0.02);
    h.Step(n);
  }
};

}  // namespace

TEST_F(MovementTest, InputBecomesAUnitDirection) {
  struct Case {
    const char* name;
    Vec2 stick;
    std::vector<engine::KeyCode> keys;
    bool inverted;
    Vec2 expected;
  };
  const float d = std::sqrt(0.5f);
  // Stick and keys are summed, then brought to length 1: stick up plus right arrow is (1, 1),
  // which becomes (d, d). Inversion flips the result: (0.3, 0.4) has length 0.5, becomes (0.6,
  // 0.8) and ends as (-0.6, -0.8). An input of 0.000005 counts as none instead of being stretched
  // to a full push.
  const std::vector<Case> cases = {
      {"half deflection", {0.5f, 0}, {}, false, {1, 0}},
      {"full deflection", {1, 0}, {}, false, {1, 0}},
      {"keyboard plus joystick", {0, 1}, {engine::KeyCode::RightArrow}, false, {d, d}},
      {"keyboard alone", {0, 0}, {engine::KeyCode::A}, false, {-1, 0}},
      {"tiny input is none", {0.000005f, 0}, {}, false, {0, 0}},
      {"opposites cancel", {-1, 0}, {engine::KeyCode::D}, false, {0, 0}},
      {"inverted", {0.3f, 0.4f}, {}, true, {-0.6f, -0.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fed keys stay down until reset, so a key from the previous row would leak into this one.
    engine::Input::Reset();
    for (auto k : c.keys) engine::Input::FeedKey(k, true);
    stick->Set(c.stick);
    move->isMovementInverted = c.inverted;
    h.Step(1);
    Vec2 got = move->GetMovement();
    EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
  }
}

TEST_F(MovementTest, HalfAndFullDeflectionPushEqually) {
  std::vector<float> speeds;
  for (float deflection : {0.5f, 1.0f}) {
    body->SetVelocity({});
    stick->Set({deflection, 0});
    Steps(1);  // the input frame
    // Discards whatever the input frame did, so the next step is measured from rest with the
    // direction already set.
    body->SetVelocity({});
    Steps(1);
    speeds.push_back(Speed());
  }
  EXPECT_FLOAT_EQ(speeds[0], speeds[1]);
  EXPECT_NEAR(speeds[0], 10.0f * 0.02f, 1e-5f);  // force times step over a mass of 1
}

TEST_F(MovementTest, FrictionBrakesAndTheCapHoldsWithInput) {
  // The scene gives the body a damping of 3; with it at 0, friction is the one brake in these
  // figures.
  EXPECT_FLOAT_EQ(body->linearDamping, 0.0f);
  stick->Set({});
  Steps(1);
  body->SetVelocity({4, 0});
  Steps(1);
  // Without input a step keeps 0.9 of the speed: 4 becomes 3.6, then 3.24.
  EXPECT_NEAR(Speed(), 3.6f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(Speed(), 3.24f, 1e-5f);

  stick->Set({0, 1});
  Steps(200);
  // Capped at 5 before each step; that step's own push comes on top.
  EXPECT_NEAR(Speed(), 5.0f + 10.0f * 0.02f, 1e-4f);
}

TEST_F(MovementTest, NothingMovesWhileDisabled) {
  move->isEnabled = false;
  stick->Set({1, 0});
  body->SetVelocity({2, 0});
  // Friction of 0.9 over ten steps would have brought 2 down to about 0.7, so an unchanged speed
  // shows that it is off too.
  Steps(10);
  EXPECT_NEAR(Speed(), 2.0f, 1e-5f);  // no push and no friction
}

TEST_F(MovementTest, DashTimeline) {
  h.Advance(2.5);
  stick->Set({});
  h.Step(1);
  body->SetVelocity({});
  h.log().Clear();
  // The call starts a half-second wind-up, with movement still enabled and the fade at 1. The
  // launch then sets the speed to 15, returns the fade to 0 and disables movement for 0.2 s, which
  // keeps friction and the cap of 5 off the dash.
  move->Dash();
  auto mat = arrow->GetComponent<engine::SpriteRenderer>()->material();
  EXPECT_FLOAT_EQ(mat->GetFloat("_FadeAmount"), 1.0f);
  h.Advance(0.45);
  EXPECT_TRUE(move->isEnabled);
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "PLAYER DASH"));
  h.Advance(0.1);  // past 0.5 s: the launch
  EXPECT_FALSE(move->isEnabled);
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "PLAYER DASH"));
  EXPECT_NEAR(body->velocity().x, 15.0f, 1e-4f);  // from rest: to the right
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(mat->GetFloat("_FadeAmount"), 0.0f);
  h.Advance(0.1);
  EXPECT_FALSE(move->isEnabled);
  h.Advance(0.12);  // 0.2 s after the launch
  EXPECT_TRUE(move->isEnabled);
}

TEST_F(MovementTest, OverlappingUntargetableWindowsEndWithTheFirst) {
  EXPECT_FALSE(move->isPlayerTargetable);  // the window of the start
  h.Advance(2.1);
  EXPECT_TRUE(move->isPlayerTargetable);
  // Windows aren't merged: the first one to end makes the player targetable, whatever began later.
  // With starts at 0 s and 1 s, the player is still untargetable at 1.9 s and targetable at 2.1 s,
  // though the second window runs to 3 s.
  move->SpawnRule();
  EXPECT_FALSE(move->isPlayerTargetable);
  h.Advance(1.0);
  move->SpawnRule();
  h.Advance(0.9);
  EXPECT_FALSE(move->isPlayerTargetable);
  h.Advance(0.2);  // 2 s after the first window began
  EXPECT_TRUE(move->isPlayerTargetable);
  h.Advance(1.5);  // the second window's end changes nothing
  EXPECT_TRUE(move->isPlayerTargetable);
}

TEST_F(MovementTest, OverlappingInversionsEndWithTheFirst) {
  // Inversions follow the same rule. Two of 3 s begin at 0 s and 2 s: at 2.95 s the controls are
  // still inverted, at 3.05 s they are normal, although the second was asked to last until 5 s.
  move->InvertMovement(3.0f);
  h.Advance(2.0);
  move->InvertMovement(3.0f);
  h.Advance(0.95);
  EXPECT_TRUE(move->isMovementInverted);
  h.Advance(0.1);
  EXPECT_FALSE(move->isMovementInverted);
  h.Advance(2.5);
  EXPECT_FALSE(move->isMovementInverted);
}

TEST_F(MovementTest, GameOverAndResetStartWindowsAndResetKeepsFriction) {
  h.Advance(2.1);
  auto* upgrades = h->CreateObject("Upgrades")->AddComponent<game::UpgradeManager>();
  upgrades->_playerMovement = move.Get();
  upgrades->IncreaseControl();
  upgrades->IncreaseControl();
  upgrades->IncreaseMaxSpeed();
  // Two control upgrades together take the force from 10 to 20 and friction from 0.9 to 0.8; one
  // speed upgrade lifts the cap from 5 to 6.
  EXPECT_FLOAT_EQ(move->moveForce, 20.0f);
  EXPECT_NEAR(move->friction, 0.8f, 1e-6f);
  EXPECT_FLOAT_EQ(move->maxSpeed, 6.0f);
  game::GameStateManager::OnGameReset.Invoke();
  EXPECT_FLOAT_EQ(move->moveForce, 10.0f);
  EXPECT_FLOAT_EQ(move->maxSpeed, 5.0f);
  EXPECT_NEAR(move->friction, 0.8f, 1e-6f);
  EXPECT_FALSE(move->isPlayerTargetable);
  // Lets the window opened by the reset end, so that the next untargetable state can come only
  // from the game-over event.
  h.Advance(2.1);
  game::GameStateManager::OnGameOver.Invoke();
  EXPECT_FALSE(move->isPlayerTargetable);
}

TEST_F(MovementTest, FrictionNeverGoesBelowZero) {
  auto* upgrades = h->CreateObject("Upgrades")->AddComponent<game::UpgradeManager>();
  upgrades->_playerMovement = move.Get();
  // Friction is the share of speed kept per step, so at 0 a speed of 3 is gone after one step. A
  // negative share would send the body backwards.
  move->friction = 0.05f;
  upgrades->IncreaseControl();
  EXPECT_FLOAT_EQ(move->friction, 0.0f);
  stick->Set({});
  Steps(1);
  body->SetVelocity({3, 0});
  Steps(1);
  EXPECT_FLOAT_EQ(Speed(), 0.0f);  // stops dead
}

TEST_F(MovementTest, FacingFollowsTheVelocity) {
  struct Case {
    Vec2 velocity;
    bool flippedBefore, flippedAfter;
  };
  // Sideways speed picks the side, even as little as 0.05; purely vertical movement keeps
  // whichever side the sprite faced.
  const std::vector<Case> cases = {
      {{3, 0}, true, false},   {{-3, 0}, false, true}, {{0, 3}, true, true},
      {{0, 3}, false, false},  {{0.05f, 0}, true, false},
  };
  // A factor of 1 keeps the velocity set below whole until the facing is read.
  move->friction = 1.0f;
  stick->Set({});
  auto* sprite = move->GetComponent<engine::SpriteRenderer>();
  for (const Case& c : cases) {
    sprite->flipX = c.flippedBefore;
    body->SetVelocity(c.velocity);
    h.Step(1);
    EXPECT_EQ(sprite->flipX, c.flippedAfter) << c.velocity.x << "," << c.velocity.y;
  }
}

TEST_F(MovementTest, TheArrowPointsAlongTheInputAndHidesWithout) {
  auto* arrowSprite = arrow->GetComponent<engine::SpriteRenderer>();
  stick->Set({0, 1});
  h.Step(1);
  EXPECT_TRUE(arrowSprite->enabled());
  // Angle 0 points up, and the modulo turns a full 360 into 0. Left is 90, so angles grow
  // counterclockwise.
  EXPECT_NEAR(std::fmod(arrow->transform().eulerAngles().z + 360.0f, 360.0f), 0.0f, 1e-3f);
  engine::Vec3 origin = h->FindObject("Indicator Origin")->transform().position();
  EXPECT_NEAR(arrow->transform().position().y, origin.y + 0.5f, 1e-4f);
  stick->Set({-1, 0});
  h.Step(1);
  EXPECT_NEAR(arrow->transform().eulerAngles().z, 90.0f, 1e-3f);
  EXPECT_NEAR(arrow->transform().position().x, origin.x - 0.5f, 1e-3f);
  stick->Set({});
  h.Step(1);
  EXPECT_FALSE(arrowSprite->enabled());
}

TEST_F(MovementTest, FootstepsStartAtOnceAndKeepAPace) {
  stick->Set({});
  Steps(2);
  audio->ClearRequests();
  stick->Set({1, 0});
  Steps(1);  // input read this frame, the first step with it plays at once
  Steps(1);
  EXPECT_EQ(audio->Starts("step").size(), 1u);
  // Counted from the first sound, 14 steps reach 0.28 s and 24 reach 0.48 s, so the second
  // footstep must fall between those two moments.
  Steps(14);  // 0.28 s: sooner than the shortest pause
  EXPECT_EQ(audio->Starts("step").size(), 1u);
  Steps(10);  // 0.48 s: past the longest pause
  EXPECT_EQ(audio->Starts("step").size(), 2u);
}

TEST_F(MovementTest, TripPlaysItsSoundAndTrigger) {
  audio->ClearRequests();
  move->TripPlayer();
  // The trigger takes effect when the animator updates, hence the frame before its state is read.
  h.Step(1);
  EXPECT_EQ(audio->Starts("drop bok").size(), 1u);
  EXPECT_EQ(move->GetComponent<engine::Animator>()->currentStateName(), "Trip");
}

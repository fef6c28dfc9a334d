// The throw: the per-frame gate, the aim and its arrow, the meter and its two decimals, the
// swing panel, the two release paths, the launch with its speed, push and one-shot modifiers,
// and the watch on the last slipper that can start the eviction.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/text.h"
#include "engine/physics/body2d.h"
#include "engine/render/material.h"
#include "game/objects/curve_throw_controller.h"
#include "game/objects/score_system.h"
#include "throw_fixture.h"

using engine::LogLevel;
using engine::Vec2;
using game::FlipThrow;
using game::GameStateEnum;
using game::testing::MatchOptions;
using game::testing::ThrowFixture;

namespace {

using FlipThrowTest = ThrowFixture;

Vec2 VelocityOf(game::TsinelasCollision* t) { return t->GetComponent<engine::Body2D>()->velocity(); }

TEST(FlipThrowMeter, ValuesHaveTwoDecimalsAndHalvesGoToEven) {
  FlipThrow thrower;
  struct Case {
    float t;
    float value;
  };
  // The default curve: 3t² − 2t³ from 0 to 1.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{0.5f, 50.5f}, Case{1.0f, 100.0f}, Case{0.25f, 16.47f}})
    EXPECT_FLOAT_EQ(thrower.MeterValue(c.t), c.value) << "t = " << c.t;
  // (0.375 × 99 + 1) × 100 is exactly 3812.5: the even neighbour, 38.12, not 38.13.
  thrower.swingCurve = engine::AnimationCurve{{0.0f, 0.375f, 0.0f, 0.0f}};
  EXPECT_FLOAT_EQ(thrower.MeterValue(0.3f), 38.12f);
  thrower.swingCurve = engine::AnimationCurve{{0.0f, 0.125f, 0.0f, 0.0f}};
  EXPECT_FLOAT_EQ(thrower.MeterValue(0.3f), 13.38f);
}

TEST(FlipThrowLaunch, SpeedAndPushTablesAtTheirBoundaries) {
  struct Case {
    float p;
    float speed;
    float push;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 1.0f},         {1.0f, 1.3f, 1.0f},      {30.0f, 10.0f, 1.0f + 29.0f * 29.0f / 99.0f},
      {44.99f, 19.993334f, 13.885960f}, {45.0f, 23.0f, 13.888889f}, {50.5f, 23.0f, 15.5f},
      {55.0f, 23.0f, 16.818182f}, {55.01f, 20.003334f, 16.821112f}, {70.0f, 25.0f, 21.212122f},
      {100.0f, 30.0f, 30.0f},     {140.0f, 30.0f, 30.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(FlipThrow::GetThrowForce(c.p), c.speed, 1e-4f) << "p = " << c.p;
    EXPECT_NEAR(FlipThrow::GetBounceForceByAccuracy(c.p), c.push, 1e-4f) << "p = " << c.p;
  }
}

TEST_F(FlipThrowTest, TheNeedleTurnsWithTheMeter) {
  LoadThrow();
  game::SwingBar& bar = *thrower->swingBar;
  for (float value : {1.0f, 50.0f, 100.0f}) {
    bar.UpdateSwingBar(value);
    EXPECT_NEAR(bar.button->localEulerAngles().z, value / 100.0f * 180.0f, 1e-3f);
  }
  // Driven by the running meter: a quarter of a one-second sweep in.
  release->onPointerDown.Invoke();
  stick->Set({0.0f, -1.0f});
  h.Advance(0.25);
  const float value = thrower->GetAccuracyPercentage();
  EXPECT_GT(value, 1.0f);
  EXPECT_LT(value, 50.5f);
  EXPECT_NEAR(bar.button->localEulerAngles().z, value / 100.0f * 180.0f, 1e-3f);
}

TEST_F(FlipThrowTest, ADragOpensThePanelAndAReleaseThrowsUpTheFieldThenLocksInput) {
  LoadThrow();
  release->onPointerDown.Invoke();
  EXPECT_TRUE(arrow->IsActiveSelf());
  stick->Set({0.0f, -0.8f});  // pulled down: the slipper goes up
  h.Step(1);
  EXPECT_TRUE(thrower->IsSwingBarOpen());
  EXPECT_FALSE(movement->isEnabled);
  EXPECT_TRUE(player->GetComponent<engine::Animator>()->GetBool("charge"));
  EXPECT_NEAR(arrow->transform().eulerAngles().z, 180.0f, 1e-3f);
  h.Advance(0.3);
  EXPECT_NEAR(panel->localPosition().x, -250.0f, 6.0f);  // open, shaking in place
  EXPECT_EQ(audio->Starts("whoosh1").size(), 1u);

  stick->Set({0.0f, 0.0f});  // back in the dead zone: the per-frame release
  h.Step(1);
  const float value = thrower->GetAccuracyPercentage();
  EXPECT_FALSE(thrower->IsDragging());
  EXPECT_FALSE(arrow->IsActiveSelf());
  EXPECT_TRUE(movement->isEnabled);
  EXPECT_EQ(percentage->text, "Percentage: " + engine::text::ToString(value));
  EXPECT_FLOAT_EQ(game::ScoreSystem::instance->GetAccuracyPercentage(), value);
  EXPECT_FALSE(thrower->CanInput());
  EXPECT_EQ(audio->Starts("accuracy_stop").size(), 1u);
  EXPECT_EQ(hub->GetTsinelasCount(), 3);  // not before the launch

  h.Advance(0.55);
  ASSERT_EQ(Slippers().size(), 1u);
  EXPECT_EQ(hub->GetTsinelasCount(), 2);
  EXPECT_EQ(hub->selectedTsinelasObject, Slippers()[0]);
  EXPECT_FLOAT_EQ(can->GetComponent<game::LataScript>()->GetAccuracyPercentage(), value);
  const Vec2 v = VelocityOf(Slippers()[0]);
  EXPECT_GT(v.y, 0.0f);
  EXPECT_EQ(audio->Starts("whistle").size(), 1u);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);

  // Still locked until 1.5 s after the release plus the slide-out.
  h.Advance(1.0);
  EXPECT_FALSE(thrower->CanInput());
  release->onPointerDown.Invoke();
  EXPECT_FALSE(thrower->IsDragging());
  h.Advance(0.3);
  EXPECT_TRUE(thrower->CanInput());
  EXPECT_NEAR(panel->localPosition().x, -850.0f, 1e-3f);
  EXPECT_EQ(audio->Starts("whoosh2").size(), 1u);
}

TEST_F(FlipThrowTest, AimRules) {
  LoadThrow();
  // Pushed upward only: ignored frame by frame, so no drag starts and nothing is aimed.
  stick->Set({0.3f, 0.9f});
  h.Step(3);
  EXPECT_FALSE(thrower->IsDragging());
  // A horizontal stick (V = 0) is accepted: aims along the horizon.
  stick->Set({-1.0f, 0.0f});
  h.Step(1);
  EXPECT_TRUE(thrower->IsDragging());
  EXPECT_NEAR(arrow->transform().eulerAngles().z, 90.0f, 1e-3f);
  // An upward push mid-drag keeps the earlier aim.
  stick->Set({0.0f, 1.0f});
  h.Step(1);
  EXPECT_TRUE(thrower->IsDragging());
  stick->Set({0.0f, 0.0f});
  h.Step(1);
  ASSERT_TRUE(StepUntilLaunched(1));
  Vec2 v = VelocityOf(Slippers()[0]);
  EXPECT_GT(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(Slippers()[0]->GetComponent<game::CurveThrowController>()->CurveDirection(), 1.0f);

  // A press and release that never leaves the dead zone throws along that earlier aim.
  WaitOutTheLock();
  release->onPointerDown.Invoke();
  h.Step(2);
  release->onPointerUp.Invoke();
  ASSERT_TRUE(StepUntilLaunched(2));
  v = VelocityOf(Slippers()[1]);
  EXPECT_GT(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  // Aimed left, the curve goes to the other side and the spin the other way.
  WaitOutTheLock();
  Throw({1.0f, -1.0f});
  ASSERT_TRUE(StepUntilLaunched(3));
  v = VelocityOf(Slippers()[2]);
  EXPECT_LT(v.x, 0.0f);
  EXPECT_NEAR(v.x, -v.y, 1e-4f);
  EXPECT_EQ(Slippers()[2]->GetComponent<game::CurveThrowController>()->CurveDirection(), -1.0f);
}

TEST_F(FlipThrowTest, NoAimEverThrowsNothingButHandsTheValueOver) {
  LoadThrow();
  release->onPointerDown.Invoke();
  h.Advance(0.3);
  release->onPointerUp.Invoke();
  const float value = thrower->GetAccuracyPercentage();
  h.Advance(1.0);
  EXPECT_TRUE(Slippers().empty());
  EXPECT_EQ(hub->GetTsinelasCount(), 3);
  EXPECT_FLOAT_EQ(game::ScoreSystem::instance->GetAccuracyPercentage(), value);
  EXPECT_EQ(percentage->text, "Percentage: " + engine::text::ToString(value));
  EXPECT_TRUE(movement->isEnabled);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(FlipThrowTest, EveryDragRestartsTheMeterFromItsLowEnd) {
  LoadThrow();
  release->onPointerDown.Invoke();
  h.Advance(0.4);
  release->onPointerUp.Invoke();
  WaitOutTheLock();
  thrower->swingSpeed = 0.001f;  // a sweep of 1000 s: the meter barely moves from where it starts
  release->onPointerDown.Invoke();
  stick->Set({0.0f, -1.0f});
  h.Step(2);
  EXPECT_NEAR(thrower->GetAccuracyPercentage(), 1.0f, 0.01f);
}

TEST_F(FlipThrowTest, APressIsRefusedWhileAWindUpIsPending) {
  LoadThrow({.maxTsinelasCount = 1});
  release->onPointerDown.Invoke();
  stick->Set({0.0f, -1.0f});
  h.Step(2);
  stick->Set({0.0f, 0.0f});
  // Up and down again before any frame has closed the panel: the gate alone would let the
  // second press through, and its release would launch a slipper the hand does not hold.
  release->onPointerUp.Invoke();
  ASSERT_TRUE(thrower->IsWindingUp());
  release->onPointerDown.Invoke();
  EXPECT_FALSE(thrower->IsDragging());
  release->onPointerUp.Invoke();
  h.Advance(1.0);
  EXPECT_EQ(Slippers().size(), 1u);
  EXPECT_EQ(hub->GetTsinelasCount(), 0);
}

TEST_F(FlipThrowTest, ModifiersApplyToTheNextSlipperOnly) {
  LoadThrow();
  thrower->isEnlargeTsinelas = true;
  thrower->isGoldenTsinelas = true;
  Throw({0.0f, -1.0f});
  h.Advance(0.6);
  WaitOutTheLock();
  Throw({0.0f, -1.0f});
  h.Advance(0.6);
  ASSERT_EQ(Slippers().size(), 2u);
  game::TsinelasCollision& first = *Slippers()[0];
  game::TsinelasCollision& second = *Slippers()[1];
  EXPECT_TRUE(first.isEnlarged);
  EXPECT_TRUE(first.isGolden);
  EXPECT_EQ(first.transform().localScale(), (engine::Vec3{3, 3, 0}));
  auto* firstSprite = first.GetComponent<engine::SpriteRenderer>();
  EXPECT_TRUE(firstSprite->HasOwnMaterial());
  EXPECT_FLOAT_EQ(firstSprite->sharedMaterial()->GetFloat("_HsvSaturation"), 1.92f);
  EXPECT_FLOAT_EQ(firstSprite->sharedMaterial()->GetFloat("_HsvBright"), 1.83f);
  EXPECT_FLOAT_EQ(firstSprite->sharedMaterial()->GetColor("_Color").g, 0.92156863f);
  EXPECT_FALSE(second.isEnlarged);
  EXPECT_FALSE(second.isGolden);
  EXPECT_EQ(second.transform().localScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_FALSE(thrower->isEnlargeTsinelas);
  EXPECT_FALSE(thrower->isGoldenTsinelas);
}

// Throws the hand's last slipper and lets it come to a dead stop; the player leaves the safe
// zone first when asked to.
class LastSlipperTest : public ThrowFixture {
 protected:
  GameStateEnum StateOnceTheLastSlipperRests(bool leaveBeforeRest) {
    LoadThrow({.maxTsinelasCount = 1});
    Throw({0.0f, -1.0f});
    h.Advance(0.6);
    EXPECT_EQ(hub->GetTsinelasCount(), 0);
    if (leaveBeforeRest) LeaveSafeZone();
    EXPECT_NE(hub->GetState(), GameStateEnum::Eviction);
    h.Advance(8.0);  // the slipper's drag brings it to a dead stop
    EXPECT_EQ(Slippers().size(), 1u);
    if (!Slippers().empty()) {
      EXPECT_EQ(VelocityOf(Slippers()[0]), (Vec2{0, 0}));
    }
    return hub->GetState();
  }
};

TEST_F(LastSlipperTest, AtRestInTheSafeZoneItStartsTheEviction) {
  EXPECT_EQ(StateOnceTheLastSlipperRests(false), GameStateEnum::Eviction);
  EXPECT_EQ(BannerText(), "EVICTION");
}

TEST_F(LastSlipperTest, AtRestWithThePlayerOutsideNothingHappens) {
  EXPECT_EQ(StateOnceTheLastSlipperRests(true), GameStateEnum::Vulnerable);
  EXPECT_FALSE(banner->IsActiveSelf());
}

TEST_F(FlipThrowTest, OnlyTheNewestSlipperIsWatched) {
  LoadThrow({.maxTsinelasCount = 2});
  Throw({0.0f, -1.0f});
  h.Advance(0.6);
  WaitOutTheLock();
  Throw({0.0f, -1.0f});
  h.Advance(0.6);
  ASSERT_EQ(hub->GetTsinelasCount(), 0);
  ASSERT_EQ(Slippers().size(), 2u);
  engine::Ref<game::TsinelasCollision> older = Slippers()[0];
  engine::Ref<game::TsinelasCollision> newer = Slippers()[1];
  for (int i = 0; i < 600 && VelocityOf(older.Get()) != Vec2{0, 0}; ++i) h.Step(1);
  ASSERT_EQ(VelocityOf(older.Get()), (Vec2{0, 0}));
  ASSERT_NE(VelocityOf(newer.Get()), (Vec2{0, 0}));
  h.Step(2);
  EXPECT_EQ(hub->GetState(), GameStateEnum::Throwing);  // the older one's rest counts for nothing
  h.Advance(8.0);
  EXPECT_EQ(hub->GetState(), GameStateEnum::Eviction);
}

TEST_F(FlipThrowTest, TheCameraFramesEachSlipperForTwoAndAHalfSeconds) {
  LoadThrow();
  Throw({0.0f, -1.0f});
  h.Advance(0.6);
  auto* group = h->FindFirst<engine::CameraTargetGroup>();
  ASSERT_EQ(group->members.size(), 1u);
  EXPECT_EQ(group->members[0].object.Get(), &Slippers()[0]->gameObject());
  EXPECT_FLOAT_EQ(group->members[0].radius, 0.5f);
  h.Advance(2.5);
  EXPECT_TRUE(group->members.empty());
}

TEST_F(FlipThrowTest, NothingHappensOutsideThrowingOrWithAnEmptyHand) {
  LoadThrow();
  hub->SetTsinelasCount(0);
  release->onPointerDown.Invoke();
  stick->Set({0.0f, -1.0f});
  h.Step(2);
  EXPECT_FALSE(thrower->IsDragging());
  hub->SetTsinelasCount(3);
  stick->Set({0.0f, 0.0f});
  LeaveSafeZone();
  release->onPointerDown.Invoke();
  stick->Set({0.0f, -1.0f});
  h.Step(2);
  EXPECT_FALSE(thrower->IsDragging());
  EXPECT_FALSE(thrower->IsSwingBarOpen());
  EXPECT_FALSE(arrow->IsActiveSelf());
}

}  // namespace

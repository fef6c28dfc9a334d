/*
 * Tests punches and shakes, which run as path tweens over a list of offsets from the start value.
 * Some tests read that list through Path to check the number of offsets, their size and their
 * direction. Others step the world with different frame patterns and watch the transform, which
 * must stay within the strength and finish exactly where it began. Random directions are either
 * scripted, to give known angles, or drawn from the generator the fixture seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "tests/engine/tween_fixture.h"

using engine::PathTween;
using engine::ShakeRandomness;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec3;
using tween_test::TweenTest;

namespace {

// Gives null when the tween is not a path tween. The shared pointer also keeps the path readable
// after the tween has finished.
std::shared_ptr<PathTween> Path(const TweenHandle& h) { return std::dynamic_pointer_cast<PathTween>(h.Core()); }

void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Steady frames, uneven frames and one huge frame. They add up to about 0.67 s, 0.92 s and 5 s,
// all longer than the 0.5 s of the longest tween run with them, so the tweens must be done after
// the last frame.
const std::vector<std::vector<double>> kFramePatterns = {
    std::vector<double>(40, 1.0 / 60.0),
    {0.013, 0.1, 0.001, 0.07, 0.033, 0.2, 0.5},
    {5.0},
};

}  // namespace

TEST_F(TweenTest, PunchSwingsOutAndBackWithDecayingAmplitude) {
  engine::Transform& t = MakeTransform();
  TweenHandle h = Tween::PunchPosition(t, {0, 10, 0}, 0.4f, 10, 0.5f);
  Frames(1);
  ASSERT_TRUE(Path(h));
  const auto& o = Path(h)->Offsets();
  ASSERT_EQ(o.size(), 4u);  // 10 per second for 0.4 s
  ExpectNear(o[0], {0, 10, 0}, 1e-5f);
  ExpectNear(o[1], {0, -10.0f * 2 / 3 * 0.5f, 0}, 1e-5f);  // a backswing, scaled by the elasticity
  // The third offset swings forward again with a third of the strength left, and elasticity does
  // not scale it.
  ExpectNear(o[2], {0, 10.0f / 3, 0}, 1e-5f);
  EXPECT_EQ(o[3], Vec3{});

  struct Case {
    int vibrato;
    float duration;
    size_t segments;
  };
  // The count follows vibrato times duration but never drops below two, one swing out and one
  // back: 3 x 0.15 = 0.45 still gives 2, while 10 x 0.25 = 2.5 gives 3.
  const Case cases[] = {{10, 0.4f, 4}, {1, 0.5f, 2}, {20, 0.15f, 3}, {3, 0.15f, 2}, {0, 1.0f, 2}, {10, 0.25f, 3}};
  for (const auto& c : cases) {
    TweenHandle p = Tween::PunchScale(t, {1, 1, 0}, c.duration, c.vibrato, 1.0f);
    Frames(1);
    EXPECT_EQ(Path(p)->Offsets().size(), c.segments) << c.vibrato << " x " << c.duration;
    // Ends this punch before the next case starts another on the same scale.
    p.Kill();
  }
}

TEST_F(TweenTest, PunchesEndExactlyAtTheirStart) {
  for (const auto& frames : kFramePatterns) {
    engine::Transform& t = MakeTransform();
    t.SetLocalPosition({0.1f, 0.2f, 0.3f});
    t.SetLocalEulerAngles({0, 0, 17.3f});
    t.SetLocalScale({1.1f, 0.9f, 1.0f});
    // Read back after setting, so the exact comparisons at the end are against what the transform
    // itself reports.
    const Vec3 pos = t.localPosition(), rot = t.localEulerAngles(), scale = t.localScale();
    TweenHandle a = Tween::PunchPosition(t, {0, 20, 0}, 0.15f, 10, 1.0f);
    TweenHandle b = Tween::PunchRotation(t, {0, 0, 5}, 0.15f, 20, 1.0f);
    TweenHandle c = Tween::PunchScale(t, {2, 1.3f, 0}, 0.5f, 1, 1.0f);
    bool moved = false;
    for (double dt : frames) {
      world.RunFrame(dt);
      Vec3 d = t.localPosition() - pos;
      EXPECT_LE(std::fabs(d.y), 20.0f + 1e-4f);
      // The punch has no x part, so x must not pick up even a rounding error.
      EXPECT_EQ(d.x, 0.0f);
      EXPECT_LE(std::fabs(t.localEulerAngles().z - rot.z), 5.0f + 1e-4f);
      moved = moved || t.localScale() != scale;
    }
    // The single 5 s frame goes straight past the end, so no moment away from the start can be
    // seen in that pattern.
    EXPECT_TRUE(moved || frames.size() == 1);
    EXPECT_TRUE(a.IsDone() && b.IsDone() && c.IsDone());
    EXPECT_EQ(t.localPosition(), pos);
    EXPECT_EQ(t.localEulerAngles(), rot);
    EXPECT_EQ(t.localScale(), scale);
  }
}

TEST_F(TweenTest, ShakeDirectionsTurnFromTheReverseOfTheLastOrAreDrawnFreely) {
  struct Case {
    ShakeRandomness mode;
    std::vector<Vec3> offsets;
  };
  // Each component of an offset of length 2 at 135 degrees, about 1.414.
  const float r = 2.0f * std::sqrt(0.5f);
  const Case cases[] = {
      // 90 deg; then 90 - 180 + 0; then -90 - 180 + 45 (= 135 deg).
      {ShakeRandomness::Turning, {{0, 2, 0}, {0, -2, 0}, {-r, r, 0}, {}}},
      // 90, 180, 270 deg, each drawn afresh.
      {ShakeRandomness::Full, {{0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {}}},
  };
  for (const auto& c : cases) {
    engine::Transform& t = MakeTransform();
    // Full mode maps a unit value to 0..360 degrees, so 0.25 is 90. Turning mode does so for the
    // first offset only; later values map to -90..90, so 0.5 adds 0 and 0.75 adds 45.
    engine::Random::ScriptUnitValues({0.25f, 0.5f, 0.75f});
    // Without fading the first three offsets keep the full length of 2, and only the closing one
    // is zero.
    TweenHandle h = Tween::ShakePosition(t, 0.4f, 2.0f, 10, 90.0f, false, false, c.mode);
    Frames(1);
    const auto& o = Path(h)->Offsets();
    ASSERT_EQ(o.size(), c.offsets.size());
    for (size_t i = 0; i < o.size(); ++i) ExpectNear(o[i], c.offsets[i], 1e-5f);
    engine::Random::ClearScript();
  }
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthFadeAndEndAtTheirStart) {
  for (auto mode : {ShakeRandomness::Turning, ShakeRandomness::Full}) {
    for (const auto& frames : kFramePatterns) {
      engine::Transform& t = MakeTransform();
      t.SetLocalPosition({3.3f, -1.7f, 0.25f});
      const Vec3 start = t.localPosition();
      TweenHandle h = Tween::ShakePosition(t, 0.5f, 0.2f, 10, 90.0f, false, true, mode);
      auto path = Path(h);  // kept to look at the offsets afterwards
      for (double dt : frames) {
        world.RunFrame(dt);
        Vec3 d = t.localPosition() - start;
        EXPECT_LE(d.Magnitude(), 0.2f + 1e-5f);
        EXPECT_EQ(t.localPosition().z, start.z);
      }
      EXPECT_TRUE(h.IsDone());
      EXPECT_EQ(t.localPosition(), start);
      // Fading: offsets shrink linearly to nothing; turning keeps each within 90 degrees
      // of the reverse of the one before.
      const auto& o = path->Offsets();
      ASSERT_EQ(o.size(), 5u);
      // Five offsets for 0.5 s at 10 per second, with lengths 0.2, 0.15, 0.1, 0.05 and then 0.
      for (size_t i = 0; i + 1 < o.size(); ++i) EXPECT_NEAR(o[i].Magnitude(), 0.2f * (4 - i) / 4.0f, 1e-5f);
      if (mode == ShakeRandomness::Turning) {
        // Stops before the last offset, which is zero and has no direction to compare.
        for (size_t i = 1; i + 1 < o.size(); ++i) {
          // A dot product of at least 0 between unit vectors means an angle of at most 90 degrees;
          // the slack is for rounding.
          EXPECT_GE(Vec3::Dot(o[i].Normalized(), -o[i - 1].Normalized()), -1e-5f) << i;
        }
      }
    }
  }
}

TEST_F(TweenTest, SnappedShakesMoveByWholeUnitsAndRotationAndScaleShakesKeepToTheirAxes) {
  engine::Transform& t = MakeTransform();
  // A fractional start tells snapping the offset apart from snapping the position. Both fractions
  // are exact in binary, so the differences below can be compared with whole numbers exactly.
  t.SetLocalPosition({0.5f, 0.25f, 0});
  t.SetLocalEulerAngles({10, 20, 30});
  const Vec3 start = t.localPosition();
  Tween::ShakePosition(t, 0.5f, 5.0f, 10, 90.0f, true, true, ShakeRandomness::Full);
  Tween::ShakeRotation(t, 0.5f, 15.0f);
  Tween::ShakeScale(t, 0.5f, 1.0f);
  // 31 frames last about 0.517 s, just past the 0.5 s shakes, so the checks after the loop see
  // them finished.
  for (int i = 0; i < 31; ++i) {
    Frames(1);
    Vec3 d = t.localPosition() - start;
    EXPECT_EQ(d.x, std::round(d.x));
    EXPECT_EQ(d.y, std::round(d.y));
    EXPECT_EQ(t.localEulerAngles().x, 10.0f);
    EXPECT_EQ(t.localEulerAngles().y, 20.0f);
    EXPECT_LE(std::fabs(t.localEulerAngles().z - 30.0f), 15.0f + 1e-4f);
    EXPECT_EQ(t.localScale().z, 1.0f);
  }
  EXPECT_EQ(t.localPosition(), start);
  EXPECT_EQ(t.localEulerAngles(), (Vec3{10, 20, 30}));
  EXPECT_EQ(t.localScale(), Vec3::One());
}

TEST_F(TweenTest, AnEndlessYoyoShakeCompletesOnItsStart) {
  // The swing bar's shake: 0.5 s, strength 5, fading, full randomness, back and forth forever.
  engine::Transform& t = MakeTransform();
  t.SetLocalPosition({-250, 40, 0});
  TweenHandle shake = Tween::ShakePosition(t, 0.5f, 5.0f, 10, 90.0f, false, true, ShakeRandomness::Full)
                          .SetLoops(-1, engine::LoopType::Yoyo);
  // About 1.67 s, which stops in the middle of the fourth half-second cycle, away from either end
  // of the path.
  Frames(100);
  EXPECT_TRUE(shake.IsActive());
  // An endless tween has no final cycle to jump to. The shake's path begins and ends at offset
  // zero, so the start is the resting place in either direction.
  shake.Complete();
  EXPECT_EQ(t.localPosition(), (Vec3{-250, 40, 0}));
}

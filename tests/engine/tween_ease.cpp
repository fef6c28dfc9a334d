/*
 * Checks the easing curves by value, at their ends and by name. A table of hand-computed points
 * goes through EaseValue within a small tolerance, then a loop over the whole enum asks for exact
 * results at and beyond both ends. The last test compares the enum registered for scene data with
 * the names EaseName gives. The loop and the member count both rely on the enum running without
 * gaps from 0 to InOutBounce, so a value added after that one is not covered until these tests
 * name it instead.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "engine/data/type_registry.h"

using engine::Ease;
using engine::EaseValue;

namespace {

struct EaseCase {
  Ease ease;
  float time;
  float duration;
  // Overshoot for the Back curves and amplitude for the Elastic ones. InBack at half time with 3
  // gives 0.25 * (4 * 0.5 - 3) = -0.25.
  float param;
  // Elastic period in seconds, where 0 selects 0.3 of the duration. OutElastic at 0.1 s of 1 s is
  // then 1 + 0.5 * sin(30 degrees) = 1.25.
  float period;
  double expected;
};

// Expected values worked out by hand from the curves' closed forms (not from the code).
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 1, 1.70158f, 0, 0.25},
    {Ease::InSine, 0.5f, 1, 1.70158f, 0, 0.29289322},
    {Ease::OutSine, 1.0f / 3.0f, 1, 1.70158f, 0, 0.5},
    {Ease::InOutSine, 0.25f, 1, 1.70158f, 0, 0.14644661},
    {Ease::InQuad, 0.5f, 1, 1.70158f, 0, 0.25},
    {Ease::OutQuad, 0.5f, 1, 1.70158f, 0, 0.75},
    {Ease::OutQuad, 1.0f, 4, 1.70158f, 0, 0.4375},  // seconds, not fractions
    {Ease::InOutQuad, 0.25f, 1, 1.70158f, 0, 0.125},
    {Ease::InOutQuad, 0.75f, 1, 1.70158f, 0, 0.875},
    {Ease::InCubic, 0.5f, 1, 1.70158f, 0, 0.125},
    {Ease::OutCubic, 0.5f, 1, 1.70158f, 0, 0.875},
    {Ease::InOutCubic, 0.25f, 1, 1.70158f, 0, 0.0625},
    {Ease::InQuart, 0.5f, 1, 1.70158f, 0, 0.0625},
    {Ease::OutQuart, 0.5f, 1, 1.70158f, 0, 0.9375},
    {Ease::InOutQuart, 0.75f, 1, 1.70158f, 0, 0.96875},
    {Ease::InQuint, 0.5f, 1, 1.70158f, 0, 0.03125},
    {Ease::OutQuint, 0.5f, 1, 1.70158f, 0, 0.96875},
    {Ease::InOutQuint, 0.25f, 1, 1.70158f, 0, 0.015625},
    {Ease::InExpo, 0.5f, 1, 1.70158f, 0, 0.03125},
    {Ease::OutExpo, 0.5f, 1, 1.70158f, 0, 0.96875},
    {Ease::InOutExpo, 0.25f, 1, 1.70158f, 0, 0.015625},
    {Ease::InCirc, 0.6f, 1, 1.70158f, 0, 0.2},
    {Ease::OutCirc, 0.4f, 1, 1.70158f, 0, 0.8},
    {Ease::InOutCirc, 0.25f, 1, 1.70158f, 0, 0.0669873},
    // Back: the default overshoot, and another one.
    {Ease::InBack, 0.5f, 1, 1.70158f, 0, -0.0876975},
    {Ease::OutBack, 0.5f, 1, 1.70158f, 0, 1.0876975},
    {Ease::InBack, 0.5f, 1, 3.0f, 0, -0.25},
    {Ease::OutBack, 0.5f, 1, 3.0f, 0, 1.25},
    {Ease::InOutBack, 0.25f, 1, 1.70158f, 0, -0.09968184},
    // Elastic: amplitude 1 with the default period (0.3 s of a 1 s tween) gives round
    // numbers; 0.5 acts as 1; amplitude 3 with a 1 s period over 0.4 s.
    {Ease::OutElastic, 0.1f, 1, 1.0f, 0, 1.25},
    {Ease::OutElastic, 0.1f, 1, 0.5f, 0, 1.25},
    {Ease::OutElastic, 0.1f, 1, 0.0f, 0, 1.25},
    {Ease::InElastic, 0.9f, 1, 1.0f, 0, -0.25},
    {Ease::InElastic, 0.9f, 1, 0.5f, 0.3f, -0.25},
    {Ease::OutElastic, 0.1f, 0.4f, 3.0f, 1.0f, 1.15087728},
    {Ease::OutElastic, 0.3f, 0.4f, 3.0f, 1.0f, 1.01656735},
    {Ease::InOutElastic, 0.5f, 1, 1.0f, 0, 0.5},
    {Ease::OutBounce, 0.2f, 1, 1.70158f, 0, 0.3025},
    {Ease::OutBounce, 0.5f, 1, 1.70158f, 0, 0.765625},
    {Ease::OutBounce, 0.9f, 1, 1.70158f, 0, 0.988125},
    {Ease::InBounce, 0.5f, 1, 1.70158f, 0, 0.234375},
    {Ease::InOutBounce, 0.25f, 1, 1.70158f, 0, 0.1171875},
};

}  // namespace

TEST(TweenEase, SamplePoints) {
  for (const auto& c : kCases) {
    // The tolerance leaves room for float rounding in the curve and for expected values written to
    // about seven or eight decimals.
    EXPECT_NEAR(EaseValue(c.ease, c.time, c.duration, c.param, c.period), c.expected, 2e-6)
        << engine::EaseName(c.ease) << " at " << c.time << " of " << c.duration << " (param " << c.param
        << ", period " << c.period << ")";
  }
}

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    // Lengths on both sides of one second show that the ends depend on time relative to duration
    // and not on the seconds themselves.
    for (float d : {0.05f, 0.4f, 1.0f, 3.7f}) {
      // The ends are compared exactly, because a tween that stops a rounding error short would
      // leave its target slightly off.
      EXPECT_EQ(EaseValue(e, 0.0f, d, 3.0f, 1.0f), 0.0f) << engine::EaseName(e);
      // Time before the start is held at 0, and time past the end is held at 1 below.
      EXPECT_EQ(EaseValue(e, -1.0f, d), 0.0f) << engine::EaseName(e);
      EXPECT_EQ(EaseValue(e, d, d, 3.0f, 1.0f), 1.0f) << engine::EaseName(e);
      EXPECT_EQ(EaseValue(e, d * 2.0f, d), 1.0f) << engine::EaseName(e);
      // Just inside the end the curve is close to it, so the last step is no jump.
      EXPECT_NEAR(EaseValue(e, d * 0.9999f, d), 1.0f, 0.02) << engine::EaseName(e);
    }
    // A zero-length tween is already at its end.
    EXPECT_EQ(EaseValue(e, 0.0f, 0.0f), 1.0f) << engine::EaseName(e);
  }
}

TEST(TweenEase, SceneDataNamesEveryEaseByItsOwnName) {
  const auto* members = engine::TypeRegistry::Get().EnumMembers(typeid(Ease));
  ASSERT_NE(members, nullptr);
  // Must hold before the spot checks mean much: a member that was never registered changes the
  // count even if no spot check names it.
  ASSERT_EQ(members->size(), static_cast<size_t>(Ease::InOutBounce) + 1);
  const std::pair<const char*, Ease> spotChecks[] = {
      {"Linear", Ease::Linear},       {"OutQuad", Ease::OutQuad},     {"InOutCirc", Ease::InOutCirc},
      {"OutExpo", Ease::OutExpo},     {"OutElastic", Ease::OutElastic}, {"InBack", Ease::InBack},
      {"InOutBounce", Ease::InOutBounce},
  };
  for (const auto& [name, ease] : spotChecks) {
    // Starts false for each name, so a missing name fails just as a name with the wrong number
    // does.
    bool found = false;
    for (const auto& [memberName, value] : *members)
      if (memberName == name) found = value == static_cast<int>(ease);
    EXPECT_TRUE(found) << name;
    EXPECT_EQ(engine::EaseName(ease), name);
  }
}

/*
 * Turns elapsed tween time into an eased fraction, and ease values into their names. EaseValue
 * settles the two ends first, then scales the time to a fraction x and evaluates one curve on it.
 * The in-out curves fold x into two halves, each drawn at half size, that meet at 0.5. The elastic
 * curves scale x back to seconds, because their period is given in seconds. No state is kept
 * between calls.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas with their low points at 0, 1.5/d, 2.25/d and 2.625/d. Since k = d * d, each
// piece is exactly 1 where it meets the next: at x = 1/d the first gives k / (d * d) = 1, and the
// second gives 0.25 + 0.75 = 1. Changing one constant alone opens a jump.
float OutBounce(float x) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (x < 1.0f / d) return k * x * x;
  if (x < 2.0f / d) {
    x -= 1.5f / d;
    return k * x * x + 0.75f;
  }
  if (x < 2.5f / d) {
    x -= 2.25f / d;
    return k * x * x + 0.9375f;
  }
  x -= 2.625f / d;
  return k * x * x + 0.984375f;
}
// OutBounce turned around in both time and value: InBounce(0.5) = 1 - 0.765625 = 0.234375.
float InBounce(float x) { return 1.0f - OutBounce(1.0f - x); }

// The elastic eases in the classic form: a sine of `period` seconds under an exponential
// envelope, phase-shifted so the curve starts (or ends) exactly on its end value.
struct Elastic {
  float amplitude;
  float period;
  float shift;
  Elastic(float a, float p, float duration) {
    // Wave divides by the period, so zero or less must be replaced here.
    period = p > 0.0f ? p : duration * 0.3f;
    // asin(1 / a) needs a of at least 1. At exactly 1 the general formula gives the same quarter
    // period.
    if (a < 1.0f) {
      amplitude = 1.0f;
      shift = period / 4.0f;
    } else {
      amplitude = a;
      // Chosen so that amplitude * Wave(0) is -1, which the elastic cases rely on to meet their
      // end values. With a = 2, asin(0.5) is a twelfth of a turn, and 2 * sin(-30 degrees) = -1.
      shift = period / kTwoPi * std::asin(1.0f / a);
    }
  }
  // The oscillation at `seconds` from the turning point (negative before it).
  float Wave(float seconds) const { return std::sin((seconds - shift) * kTwoPi / period); }
};

}  // namespace

float EaseValue(Ease ease, float time, float duration, float s, float period) {
  // The duration test comes first, so a zero-length tween is finished even at time 0 and the
  // division below never sees zero. Returning the ends here also keeps them exact: InExpo at x = 0
  // would give 2^-10, not 0.
  if (duration <= 0.0f || time >= duration) return 1.0f;
  if (time <= 0.0f) return 0.0f;
  float x = time / duration;
  switch (ease) {
    case Ease::Linear:
      return x;
    case Ease::InSine:
      return 1.0f - std::cos(x * kHalfPi);
    case Ease::OutSine:
      return std::sin(x * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * x) - 1.0f);
    case Ease::InQuad:
      return x * x;
    case Ease::OutQuad:
      return -x * (x - 2.0f);
    case Ease::InOutQuad:
      x *= 2.0f;
      if (x < 1.0f) return 0.5f * x * x;
      x -= 1.0f;
      // Time 0.75 becomes 1.5, then 0.5 here, and gives -0.5 * (-0.75 - 1) = 0.875.
      return -0.5f * (x * (x - 2.0f) - 1.0f);
    case Ease::InCubic:
      return x * x * x;
    case Ease::OutCubic:
      x -= 1.0f;
      return x * x * x + 1.0f;
    case Ease::InOutCubic:
      x *= 2.0f;
      if (x < 1.0f) return 0.5f * x * x * x;
      // Now x runs from -1 to 0, so the cube climbs from -1 to 0 and the result from 0.5 to 1.
      x -= 2.0f;
      return 0.5f * (x * x * x + 2.0f);
    case Ease::InQuart:
      return x * x * x * x;
    case Ease::OutQuart:
      x -= 1.0f;
      return -(x * x * x * x - 1.0f);
    case Ease::InOutQuart:
      x *= 2.0f;
      if (x < 1.0f) return 0.5f * x * x * x * x;
      x -= 2.0f;
      // An even power falls from 1 to 0 here, hence the signs opposite to the cubic and quintic
      // forms.
      return -0.5f * (x * x * x * x - 2.0f);
    case Ease::InQuint:
      return x * x * x * x * x;
    case Ease::OutQuint:
      x -= 1.0f;
      return x * x * x * x * x + 1.0f;
    case Ease::InOutQuint:
      x *= 2.0f;
      if (x < 1.0f) return 0.5f * x * x * x * x * x;
      x -= 2.0f;
      return 0.5f * (x * x * x * x * x + 2.0f);
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * (x - 1.0f));
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * x);
    case Ease::InOutExpo:
      x *= 2.0f;
      if (x < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (x - 1.0f));
      return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (x - 1.0f)));
    case Ease::InCirc:
      return -(std::sqrt(1.0f - x * x) - 1.0f);
    case Ease::OutCirc:
      x -= 1.0f;
      return std::sqrt(1.0f - x * x);
    case Ease::InOutCirc:
      x *= 2.0f;
      if (x < 1.0f) return -0.5f * (std::sqrt(1.0f - x * x) - 1.0f);
      x -= 2.0f;
      return 0.5f * (std::sqrt(1.0f - x * x) + 1.0f);
    case Ease::InElastic: {
      Elastic e(s, period, duration);
      x -= 1.0f;
      // x * duration is the time relative to the end, in seconds. At the end this tends to -(-1) =
      // 1.
      return -(e.amplitude * std::pow(2.0f, 10.0f * x) * e.Wave(x * duration));
    }
    case Ease::OutElastic: {
      Elastic e(s, period, duration);
      return e.amplitude * std::pow(2.0f, -10.0f * x) * e.Wave(x * duration) + 1.0f;
    }
    case Ease::InOutElastic: {
      Elastic e(s, period, duration);
      // Puts the turning point in the middle, where both halves give 0.5: -0.5 * -1 before it and
      // -1 * 0.5 + 1 after it.
      x = x * 2.0f - 1.0f;
      if (x < 0.0f) return -0.5f * (e.amplitude * std::pow(2.0f, 10.0f * x) * e.Wave(x * duration));
      return e.amplitude * std::pow(2.0f, -10.0f * x) * e.Wave(x * duration) * 0.5f + 1.0f;
    }
    case Ease::InBack:
      // Negative while x is below s / (s + 1), about 0.63 for the default overshoot; that is the
      // pull back before the move.
      return x * x * ((s + 1.0f) * x - s);
    case Ease::OutBack:
      x -= 1.0f;
      return x * x * ((s + 1.0f) * x + s) + 1.0f;
    case Ease::InOutBack: {
      // Each half is drawn at half size, which would halve the overshoot too. The larger factor
      // makes up for it: with the default s the dip stays near 0.1, as in InBack.
      float k = s * 1.525f;
      x *= 2.0f;
      if (x < 1.0f) return 0.5f * (x * x * ((k + 1.0f) * x - k));
      x -= 2.0f;
      return 0.5f * (x * x * ((k + 1.0f) * x + k) + 2.0f);
    }
    case Ease::InBounce:
      return InBounce(x);
    case Ease::OutBounce:
      return OutBounce(x);
    case Ease::InOutBounce:
      if (x < 0.5f) return InBounce(x * 2.0f) * 0.5f;
      return OutBounce(x * 2.0f - 1.0f) * 0.5f + 0.5f;
  }
  // Reached only by a value that is no enumerator, which then runs as linear.
  return x;
}

namespace {
// Indexed by the enum's value, so the order must match Ease. The assert below catches a changed
// count but not two swapped names.
constexpr std::array<std::string_view, 31> kEaseNames = {
    "Linear",     "InSine",     "OutSine",      "InOutSine",  "InQuad",    "OutQuad",      "InOutQuad",
    "InCubic",    "OutCubic",   "InOutCubic",   "InQuart",    "OutQuart",  "InOutQuart",   "InQuint",
    "OutQuint",   "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo", "InCirc",       "OutCirc",
    "InOutCirc",  "InElastic",  "OutElastic",   "InOutElastic", "InBack",  "OutBack",      "InOutBack",
    "InBounce",   "OutBounce",  "InOutBounce",
};
static_assert(kEaseNames.size() == static_cast<size_t>(Ease::InOutBounce) + 1);
}  // namespace

std::string_view EaseName(Ease ease) {
  auto i = static_cast<size_t>(ease);
  return i < kEaseNames.size() ? kEaseNames[i] : std::string_view("?");
}

}  // namespace engine

#pragma once
// Easing functions: map the time spent in a tween to how far the value has gone, 0 at
// the start and 1 at the end (back and elastic go beyond on the way). Any module that
// animates something may call EaseValue directly.

#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// What a tween runs with when nobody names an ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The back eases' overshoot, and the elastic eases' amplitude, when none is given.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased fraction after `time` of `duration` seconds: exactly 0 at time 0 (or before)
// and exactly 1 at `duration` (or after, or when the duration is zero).
// `overshootOrAmplitude`: the back eases' overshoot; the elastic eases' amplitude, where
// anything below 1 acts as 1. `period`: the elastic eases' period in seconds; zero or less
// means 0.3 x duration. Other eases ignore both.
float EaseValue(Ease ease, float time, float duration, float overshootOrAmplitude = kDefaultOvershoot,
                float period = 0.0f);

// The member name scene files use ("OutQuad"), for messages.
std::string_view EaseName(Ease ease);

}  // namespace engine

/*
 * Sets the light's intensity each frame from game time alone, with no phase stored, so lights with
 * equal speeds swing in step.
 */
#include "game/objects/blinking_light2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/register.h"
#include "engine/render/light_2d.h"

namespace game {

void BlinkingLight2d::Start() { light2D = GetComponent<engine::Light2D>(); }

// Folds t into one period of 2 and takes 1 minus its distance from the middle: t = 2.5 folds to
// 0.5, half a unit from 1, and gives 0.5.
float BlinkingLight2d::Wave(float t) {
  // Negative times (a negative speed) fall outside 0..1 and hold at 0.
  return std::clamp(1.0f - std::fabs(std::fmod(t, 2.0f) - 1.0f), 0.0f, 1.0f);
}

void BlinkingLight2d::Update() {
  if (light2D == nullptr) return;
  float p = Wave(engine::Time::time() * blinkSpeed);
  light2D->intensity = minIntensity + (maxIntensity - minIntensity) * p;
}

ENGINE_REGISTER(BlinkingLight2d) {
  engine::RegisterComponent<BlinkingLight2d>("BlinkingLight2d")
      .Field("minIntensity", &BlinkingLight2d::minIntensity)
      .Field("maxIntensity", &BlinkingLight2d::maxIntensity)
      .Field("blinkSpeed", &BlinkingLight2d::blinkSpeed);
}

}  // namespace game

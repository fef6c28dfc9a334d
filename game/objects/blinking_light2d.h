#pragma once
// Swings its object's 2D light between two intensities and back, a triangle wave on game time:
// with the defaults from 0 to 1 in half a second and back in the next half.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Light2D;
}

namespace game {

class BlinkingLight2d : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "BlinkingLight2d";

  float minIntensity = 0.0f;
  float maxIntensity = 1.0f;
  float blinkSpeed = 2.0f;

  void Start() override;
  void Update() override;

  // The wave at t = time × speed: 0 at even t, 1 at odd t, straight lines between.
  static float Wave(float t);

 private:
  engine::Ref<engine::Light2D> light2D;
};

}  // namespace game

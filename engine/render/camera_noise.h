#pragma once
// Shakes a virtual camera: an offset of smooth noise added to the camera's position each
// frame, `amplitude` × `amplitudeGain` units at most on each axis, wandering at `frequency`
// × `frequencyGain` cycles per second. A gain of 0 keeps the camera still. The noise is
// its own deterministic sequence and draws nothing from the game's random numbers. It acts
// when it sits on the object of the virtual camera that drives the main camera.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class CameraNoise : public Component {
 public:
  static constexpr std::string_view kTypeName = "CameraNoise";

  float amplitudeGain = 0.0f;
  float frequencyGain = 1.0f;
  float amplitude = 0.15f;  // world units at gain 1
  float frequency = 8.0f;   // noise cycles per second at gain 1

  // Moves the noise on by `dt` seconds.
  void Advance(float dt);
  // The offset to add to the camera's position now.
  Vec2 Offset() const;

  // Smooth noise in [-1, 1] along t, one sequence per channel.
  static float Noise1D(float t, unsigned channel);

 private:
  float phase_ = 0.0f;
};

}  // namespace engine

#pragma once
// Drives one float of an interface image's material back and forth, forever, on real time:
// the shine that crosses the title's logo and buttons. The material is the image's shared one,
// so every image drawing with it shines together.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Material;
}  // namespace engine

namespace game {

class ValueLooper : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ValueLooper";

  float from = 0.0f;
  float to = 1.0f;
  float loopDuration = 1.0f;   // seconds of one leg, there or back
  float pauseDuration = 0.0f;  // seconds of stillness after each leg
  bool startOnEnable = true;
  std::string effectName = "_ShineLocation";
  float currentValue = 0.0f;  // the value last written
  std::function<void(float)> OnValueChanged;

  void StartLoop();
  // Stops where it stands: the material keeps the last value.
  void StopLoop();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Write(float value);

  engine::SequenceHandle loopTween;
  std::shared_ptr<engine::Material> material;
};

}  // namespace game

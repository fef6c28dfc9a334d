#pragma once
// Stretches its object's sprite over the main camera's whole view every time it is switched
// on, centred on the camera, so a backdrop covers any screen shape.

#include <string_view>

#include "engine/core/component.h"

namespace game {

class AnimationBackgroundColor : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "AnimationBackgroundColor";

  void OnEnable() override;

  void FitToScreen();
};

}  // namespace game

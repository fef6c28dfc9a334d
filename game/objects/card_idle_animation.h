#pragma once
// The wobble of a reward card waiting to be taken: each card draws its own tilt, speed and
// phase whenever it is switched on, so no two cards sway alike.

#include <string_view>

#include "engine/core/component.h"

namespace game {

class CardIdleAnimation : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "CardIdleAnimation";

  // Tilt Settings
  float autoTiltAmount = 5.0f;
  float tiltSpeed = 5.0f;
  float indexOffset = 0.0f;

  void OnEnable() override;
  void Update() override;
};

}  // namespace game

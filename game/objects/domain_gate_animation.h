#pragma once
// A gate piece of an arena boundary: each time its object is switched on it drops from above
// onto where it stands, overshooting a little, and shakes as it lands. Only the picture moves;
// the boundary's colliders stay put, so a falling gate never sweeps the field.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game {

class DomainGateAnimation : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "DomainGateAnimation";

  float fallDistance = 10.0f;
  float fallDuration = 0.6f;

  void AnimateGateFall();

  void OnEnable() override;

 private:
  // Where the gate comes to rest: wherever it stood when switched on.
  engine::Vec3 targetPosition;
};

}  // namespace game

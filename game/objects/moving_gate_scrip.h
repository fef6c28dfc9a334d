#pragma once
// A gate that slides along x between where the scene puts it and `endX`, back and forth for
// as long as it exists.

#include <string_view>

#include "engine/core/component.h"
#include "engine/tween/ease.h"

namespace game {

class MovingGateScrip : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "MovingGateScrip";

  float endX = 5.0f;          // world x of the far end
  float moveDuration = 2.0f;  // seconds per leg
  engine::Ease easeType = engine::Ease::InOutSine;

  void Start() override;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"

namespace game {

// One thrown slipper on the field.
class TsinelasCollision : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TsinelasCollision";

  bool isRecoverable = false;
  bool isTsinelasSelected = false;
  bool isGolden = false;
  bool isEnlarged = false;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"

namespace game {

// The can. Its flags are shared with the guard and the items.
class LataScript : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "LataScript";

  bool isHit = false;
  bool isPlaced = true;
  bool isLanded = false;
  bool canPickUp = false;
  bool isDamage = false;
  bool isEvict = false;

  void ResetState() {
    isLanded = false;
    isHit = false;
    isPlaced = true;
    canPickUp = false;
    isDamage = false;
  }
};

}  // namespace game

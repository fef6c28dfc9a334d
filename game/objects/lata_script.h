#pragma once

#include "engine/core/component.h"

namespace game {

// The can. Its flags are shared with the guard and the items. Stand-in until the can itself
// is built (its contacts, hit-stop, landing and item blasts): only the flags and their reset.
class LataScript : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "LataScript";

  bool isHit = false;
  bool isPlaced = true;
  bool isLanded = false;
  bool canPickUp = false;
  bool isDamage = false;
  bool isEvict = false;
  float accuracyPercentage = 0.0f;  // the meter value of the latest launch

  void SetAccuracyPercentage(float accuracy) { accuracyPercentage = accuracy; }

  // The one way to put the can's flags back (the hub's RepositionCan goes through it too).
  void ResetState() {
    isLanded = false;
    isHit = false;
    isPlaced = true;
    canPickUp = false;
    isDamage = false;
  }
};

}  // namespace game

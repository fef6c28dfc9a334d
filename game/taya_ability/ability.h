#pragma once
// What the guard's abilities share. For now only the unlock flag that the guard's game reset
// clears; the abilities themselves (the dash, the two arenas) and their operations come with
// the guard's escalation.

#include "engine/core/component.h"

namespace game {

class Ability : public engine::Component {
 public:
  // Unlocked for the guard's use.
  bool isActive = false;
};

}  // namespace game

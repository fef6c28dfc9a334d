#pragma once

#include "engine/core/component.h"

namespace game {

// Slipper pick-up on the player.
class PlayerInteraction : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "PlayerInteraction";
  // The last launched slipper came back; the safe zone reads and clears it.
  bool isTsinelasRecovered = false;
};

}  // namespace game

#pragma once
// Slipper pick-up on the player: touching a recoverable slipper puts it back in the hand, and
// touching the selected one marks the throw as retrieved for the award. A slipper touched
// before it became recoverable is switched off for good and stays where it lies.

#include "engine/core/component.h"

namespace game {

class PlayerInteraction : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "PlayerInteraction";
  int _tsinelasCount = 3;
  // The last launched slipper came back; the safe zone reads and clears it.
  bool isTsinelasRecovered = false;

  // Gives the player the ghost mode that the ghost hand card plays.
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game

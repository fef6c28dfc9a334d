#pragma once

#include "engine/core/component.h"

namespace game {

// The safe zone: reports the player leaving and entering, turns an empty-handed return
// into the eviction, and pays the award for a hit when the player brings the slipper back.
class SafeBoundsScript : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "SafeBoundsScript";
  bool lataIsDamaged = false;

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game

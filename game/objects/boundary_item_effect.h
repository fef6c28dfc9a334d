#pragma once

#include "engine/core/component.h"

namespace game {

// The court's edge for field items: an item nobody touched that leaves it is gone at once.
class BoundaryItemEffect : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "BoundaryItemEffect";
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game

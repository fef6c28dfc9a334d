#pragma once

#include "engine/core/component.h"

namespace game {

// The field boundary: a player running into it hears "NO!" from the banner.
class BoundaryScript : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "BoundaryScript";
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game

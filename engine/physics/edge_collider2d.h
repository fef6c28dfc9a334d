#pragma once
// An open line through `points`, shifted by `offset`. Box2D collides such a chain from one
// side only (the right-hand side walking from the first point to the last), so solid walls
// are better made of boxes.

#include "engine/physics/collider2d.h"

namespace engine {

class EdgeCollider2D final : public Collider2D {
 public:
  static constexpr std::string_view kTypeName = "EdgeCollider2D";
  std::vector<Vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

  void LocalShapes(std::vector<ColliderShape>& out) const override;
};

}  // namespace engine

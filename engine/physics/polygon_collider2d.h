#pragma once
// A simple polygon given by its outline (either winding), shifted by `offset`. Concave
// outlines and outlines of more than eight points are cut into triangles for Box2D.

#include "engine/physics/collider2d.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
 public:
  static constexpr std::string_view kTypeName = "PolygonCollider2D";
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  void LocalShapes(std::vector<ColliderShape>& out) const override;
};

}  // namespace engine

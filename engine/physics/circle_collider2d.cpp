#include "engine/physics/circle_collider2d.h"

namespace engine {

void CircleCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  out.resize(1);
  ColliderShape& s = out[0];
  s.kind = ColliderShape::Kind::Circle;
  s.center = offset;
  s.radius = radius;
  s.points.clear();
}

}  // namespace engine

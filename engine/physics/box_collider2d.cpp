#include "engine/physics/box_collider2d.h"

#include <cmath>

namespace engine {

void BoxCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  out.resize(1);
  ColliderShape& s = out[0];
  s.kind = ColliderShape::Kind::Polygon;
  s.center = Vec2{};
  s.radius = 0;
  float hx = std::fabs(size.x) * 0.5f;
  float hy = std::fabs(size.y) * 0.5f;
  s.points.resize(4);
  s.points[0] = offset + Vec2{-hx, -hy};
  s.points[1] = offset + Vec2{hx, -hy};
  s.points[2] = offset + Vec2{hx, hy};
  s.points[3] = offset + Vec2{-hx, hy};
}

}  // namespace engine

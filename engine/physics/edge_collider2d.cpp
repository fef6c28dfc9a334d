/*
 * Describes an open line as one chain, keeping the order of its points, since that order decides
 * which side collides.
 */
#include "engine/physics/edge_collider2d.h"

namespace engine {

void EdgeCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  out.resize(1);
  ColliderShape& s = out[0];
  s.kind = ColliderShape::Kind::Chain;
  s.center = Vec2{};
  s.radius = 0;
  s.points.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) s.points[i] = points[i] + offset;
}

}  // namespace engine

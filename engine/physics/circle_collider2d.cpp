/*
 * Describes a circle as one piece holding a centre and a radius, and compares those fields exactly
 * with a piece built earlier.
 */
#include "engine/physics/circle_collider2d.h"

namespace engine {

void CircleCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  out.resize(1);
  ColliderShape& s = out[0];
  s.kind = ColliderShape::Kind::Circle;
  s.center = offset;
  s.radius = radius;
  // `out` may hold points from earlier use, and ShapesAre demands none.
  s.points.clear();
}

bool CircleCollider2D::ShapesAre(const std::vector<ColliderShape>& built, std::vector<ColliderShape>&) const {
  return built.size() == 1 && built[0].kind == ColliderShape::Kind::Circle && built[0].center == offset &&
         built[0].radius == radius && built[0].points.empty();
}

}  // namespace engine

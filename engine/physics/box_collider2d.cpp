/*
 * Describes a box as one four-cornered polygon in its object's local space and tells whether a
 * polygon built earlier still matches the fields.
 */
#include "engine/physics/box_collider2d.h"

#include <cmath>

namespace engine {

namespace {
// A negative size counts as its absolute value: {-2, 1} gives {1, 0.5}.
Vec2 HalfSize(Vec2 size) { return {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f}; }
}  // namespace

void BoxCollider2D::LocalShapes(std::vector<ColliderShape>& out) const {
  out.resize(1);
  ColliderShape& s = out[0];
  s.kind = ColliderShape::Kind::Polygon;
  s.center = Vec2{};
  s.radius = 0;
  const Vec2 h = HalfSize(size);
  s.points.resize(4);
  // Counter-clockwise with y up, so indices 0 and 2 are opposite corners, which ShapesAre relies
  // on.
  s.points[0] = offset + Vec2{-h.x, -h.y};
  s.points[1] = offset + Vec2{h.x, -h.y};
  s.points[2] = offset + Vec2{h.x, h.y};
  s.points[3] = offset + Vec2{-h.x, h.y};
}

bool BoxCollider2D::ShapesAre(const std::vector<ColliderShape>& built, std::vector<ColliderShape>&) const {
  if (built.size() != 1 || built[0].kind != ColliderShape::Kind::Polygon || built[0].points.size() != 4 ||
      !(built[0].center == Vec2{}) || built[0].radius != 0)
    return false;
  // The other two corners are made of the same sums as these two.
  const Vec2 h = HalfSize(size);
  // Safe to index because the test above has established four points.
  const std::vector<Vec2>& p = built[0].points;
  return p[0] == offset + Vec2{-h.x, -h.y} && p[2] == offset + Vec2{h.x, h.y};
}

}  // namespace engine

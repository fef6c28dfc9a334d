#pragma once
// A circle: `radius` times the larger of the x/y scales, centred on `offset`.

#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
 public:
  static constexpr std::string_view kTypeName = "CircleCollider2D";
  float radius = 0.5f;

  void LocalShapes(std::vector<ColliderShape>& out) const override;
  bool ShapesAre(const std::vector<ColliderShape>& built, std::vector<ColliderShape>& scratch) const override;
};

}  // namespace engine

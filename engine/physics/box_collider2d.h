#pragma once
// A rectangle of `size` centred on `offset`, turned and scaled with its object.

#include "engine/physics/collider2d.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  static constexpr std::string_view kTypeName = "BoxCollider2D";
  Vec2 size{1.0f, 1.0f};

  void LocalShapes(std::vector<ColliderShape>& out) const override;
  bool ShapesAre(const std::vector<ColliderShape>& built, std::vector<ColliderShape>& scratch) const override;
};

}  // namespace engine

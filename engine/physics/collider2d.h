#pragma once
// The shape of an object for 2D physics. A collider belongs to the nearest Body2D on its own
// object or above it; with none it is static where its object stands. Colliders follow their
// transform's x/y scale. A trigger (isTrigger) only reports overlaps and never pushes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;
class b2Fixture;

namespace engine {

class Body2D;
class PhysicsWorld;

// One piece of a collider in its object's local space (before scale).
struct ColliderShape {
  enum class Kind { Circle, Polygon, Chain };
  Kind kind = Kind::Circle;
  Vec2 center;                // circle
  float radius = 0;           // circle
  std::vector<Vec2> points;   // polygon outline or chain
  bool operator==(const ColliderShape&) const = default;
};

// An axis-aligned box in world space.
struct Bounds2D {
  Vec2 center;
  Vec2 size;
  Vec2 extents() const { return size * 0.5f; }
  Vec2 min() const { return center - extents(); }
  Vec2 max() const { return center + extents(); }
  bool Contains(Vec2 p) const {
    return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y;
  }
};

class Collider2D : public Component {
 public:
  static constexpr std::string_view kTypeName = "Collider2D";

  bool isTrigger = false;
  Vec2 offset;  // centre of the shape in the object's local space

  // The body this collider moves with, or null for a static collider.
  Body2D* attachedBody() const;
  // World-space box around the collider as it stands now; empty (at the object's position)
  // while the collider takes no part in physics.
  Bounds2D bounds() const;
  // Whether a world point lies inside the collider (false while it takes no part in physics).
  bool OverlapPoint(Vec2 point) const;

  // The collider's pieces in its object's local space.
  virtual void LocalShapes(std::vector<ColliderShape>& out) const = 0;
  // Whether LocalShapes would give `built` now. Physics asks every step, and sizes and
  // offsets are plain fields with no change signal; this default makes the pieces again
  // (into `scratch`) and compares, a collider of a few plain fields compares those alone.
  virtual bool ShapesAre(const std::vector<ColliderShape>& built, std::vector<ColliderShape>& scratch) const;

  void Wake() override;
  void OnEnable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  b2Body* host_ = nullptr;       // the Box2D body the fixtures hang on
  b2Body* ownStatic_ = nullptr;  // this collider's own static body, when no Body2D is above it
  int layer_ = 0;                // its object's layer as the contact filter sees it
  bool built_ = false;           // fixtures_ match the built* values below
  bool removing_ = false;        // its fixtures are going because it was switched off or destroyed
  bool warnedShape_ = false;
  uint64_t poseVersion_ = 0;     // transform version its own static body last agreed with
  // The nearest body above, as last looked up, and what the lookup depended on.
  Body2D* bodyCache_ = nullptr;
  uint64_t bodyCacheEpoch_ = 0;
  uint64_t bodyCacheVersion_ = 0;
  std::vector<ColliderShape> builtShapes_;
  uint64_t builtChainVersion_ = 0;
  Vec2 builtScale_;
  bool builtTrigger_ = false;
};

}  // namespace engine

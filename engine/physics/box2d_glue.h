#pragma once
// What the physics world's files share about Box2D: conversions, the colliders and bodies
// behind its fixtures and bodies, layer tests and AABB queries. Not for use outside
// engine/physics.

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"

namespace engine::physics_glue {

inline b2Vec2 ToB2(Vec2 v) { return b2Vec2(v.x, v.y); }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline b2BodyType ToB2(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Static: return b2_staticBody;
    case BodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline int ClampLayer(int layer) { return layer >= 0 && layer < kLayerCount ? layer : 0; }
inline bool InMask(int mask, int layer) { return ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0; }

inline Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
inline Body2D* OwnerOf(b2Body* b) { return reinterpret_cast<Body2D*>(b->GetUserData().pointer); }

class QueryCollector : public b2QueryCallback {
 public:
  explicit QueryCollector(std::function<void(b2Fixture*)> fn) : fn_(std::move(fn)) {}
  bool ReportFixture(b2Fixture* fixture) override {
    fn_(fixture);
    return true;
  }

 private:
  std::function<void(b2Fixture*)> fn_;
};

}  // namespace engine::physics_glue

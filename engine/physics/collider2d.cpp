/*
 * Connects a collider component to the physics world: waking registers it, enabling syncs it, and
 * spatial questions are forwarded. While `physics_` is null, the questions get fallback answers
 * instead.
 */
#include "engine/physics/collider2d.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

Body2D* Collider2D::attachedBody() const {
  if (physics_ != nullptr) return physics_->AttachedBody(const_cast<Collider2D&>(*this));
  // Without a physics world the hierarchy is searched directly on each call.
  return gameObject().GetComponentInParent<Body2D>();
}

Bounds2D Collider2D::bounds() const {
  if (physics_ == nullptr) return {transform().position().xy(), {}};
  return physics_->ColliderBounds(const_cast<Collider2D&>(*this));
}

bool Collider2D::OverlapPoint(Vec2 point) const {
  return physics_ != nullptr && physics_->ColliderContains(const_cast<Collider2D&>(*this), point);
}

bool Collider2D::ShapesAre(const std::vector<ColliderShape>& built, std::vector<ColliderShape>& scratch) const {
  LocalShapes(scratch);
  // Exact comparison: a NaN coordinate never equals itself, so such a shape counts as changed
  // every time.
  return scratch == built;
}

void Collider2D::Wake() {
  if (PhysicsWorld* pw = PhysicsWorld::Of(world())) pw->Register(*this);
}

void Collider2D::OnEnable() {
  if (physics_ != nullptr) physics_->SyncCollider(*this);
}

}  // namespace engine

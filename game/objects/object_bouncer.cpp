/*
 * Adds an impulse of fixed strength to bodies that touch the object or enter its trigger. Solid
 * contacts push along the contact normal, triggers along the line between the two positions.
 */
#include "game/objects/object_bouncer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"

namespace game {

// With the filter on and an empty list, no tag is accepted.
bool ObjectBouncer::Accepts(const std::string& tag) const {
  return !useTagFilter || std::find(targetTags.begin(), targetTags.end(), tag) != targetTags.end();
}

void ObjectBouncer::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::Body2D* other = collision.body.Get();
  if (other == nullptr) return;
  const std::string& tag = collision.tag();
  if (!Accepts(tag)) return;
  // The contact normal points from the bouncer towards the other body: away from the bouncer.
  const engine::Vec2 normal = collision.contacts.empty() ? collision.normal : collision.GetContact(0).normal;
  other->AddImpulse(normal * bounceForce);
  engine::Log::Info(tag + " BOUNCE");
}

void ObjectBouncer::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::Body2D* body = other.attachedBody();
  if (body == nullptr) return;
  if (!Accepts(other.gameObject().tag())) return;
  // A body offset by (3, 4, 0) gets direction (0.6, 0.8), so a force of 10 gives (6, 8). A
  // difference in z counts in the normalizing and is then dropped, which weakens the push.
  const engine::Vec3 d = (other.transform().position() - transform().position()).Normalized();
  body->AddImpulse(engine::Vec2{d.x, d.y} * bounceForce);
}

ENGINE_REGISTER(ObjectBouncer) {
  engine::RegisterComponent<ObjectBouncer>("ObjectBouncer")
      .Field("bounceForce", &ObjectBouncer::bounceForce)
      .Field("useTagFilter", &ObjectBouncer::useTagFilter)
      .Field("targetTags", &ObjectBouncer::targetTags);
}

}  // namespace game

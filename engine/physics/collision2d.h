#pragma once
// What a component learns when one of its object's colliders begins or stops touching another
// solid collider. Delivered after the physics step; the references read as null once their
// targets are destroyed, so a routine may keep a Collision2D across frames.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider2D;
class Body2D;
class SceneObject;

struct ContactPoint2D {
  Vec2 point;            // world position
  Vec2 normal;           // from the receiver towards the other collider
  float separation = 0;  // negative while the shapes overlap
};

struct Collision2D {
  Ref<Collider2D> collider;       // the other collider
  Ref<Collider2D> otherCollider;  // the receiver's own collider
  Ref<SceneObject> gameObject;    // the other collider's object
  Ref<Body2D> body;               // the other collider's body; null for a collider without one
  Ref<Body2D> otherBody;          // the receiver's body
  Vec2 normal;                    // from the receiver towards the other; zero on exit
  Vec2 relativeVelocity;          // the other's velocity minus the receiver's
  std::vector<ContactPoint2D> contacts;  // empty on exit and for touching without points

  // The other object's tag; throws MissingReference once that object is gone.
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const { return tag() == t; }
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint2D& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine

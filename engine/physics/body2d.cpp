/*
 * Puts a component's calls through to its Box2D body, converting between degrees and radians on
 * the way. Most calls first have the physics world sync the body with the settings and transform,
 * then use body_ if there is one. Without a body, velocities are kept in pending fields, poses
 * come from the transform and forces are dropped. Move targets are just recorded here for the
 * physics step.
 */
#include "engine/physics/body2d.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/box2d_glue.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_glue::IsFinite;

namespace {

constexpr uint32_t kWarnInput = 1u << 8;

}  // namespace

// Box2D would carry a NaN into every body it touches; refuse it at the door (reported once).
bool Body2D::AcceptInput(bool ok, const char* what) {
  // One bit of warned_ serves all the input checks, so after the first bad value on a body later
  // ones are refused silently, whichever method they reach.
  if (!ok && (warned_ & kWarnInput) == 0) {
    warned_ |= kWarnInput;
    Log::Error("Body2D on '" + gameObject().Path() + "': " + what + " was given a value that is not a finite "
               "number; ignored");
  }
  return ok;
}

void Body2D::Wake() {
  if (PhysicsWorld* pw = PhysicsWorld::Of(world())) pw->Register(*this);
}

void Body2D::OnEnable() {
  if (physics_ != nullptr) physics_->SyncBody(*this);
}

// Const so that getters such as position can sync before reading; the sync itself needs a mutable
// body, hence the cast.
void Body2D::Refresh(bool withColliders) const {
  if (physics_ != nullptr) physics_->SyncBody(const_cast<Body2D&>(*this), withColliders);
}

Vec2 Body2D::velocity() const {
  if (body_ == nullptr) return pendingVelocity_;
  const b2Vec2& v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Body2D::SetVelocity(Vec2 v) {
  if (!AcceptInput(IsFinite(v), "SetVelocity")) return;
  // The sync comes before the test of body_, so the test sees the state the sync leaves.
  Refresh(false);
  if (body_ == nullptr)
    pendingVelocity_ = v;
  else
    body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Body2D::angularVelocity() const {
  if (body_ == nullptr) return pendingAngularVelocity_;
  // Box2D works in radians: pi per second reads as 180 here.
  return body_->GetAngularVelocity() * kRad2Deg;
}

void Body2D::SetAngularVelocity(float degreesPerSecond) {
  if (!AcceptInput(std::isfinite(degreesPerSecond), "SetAngularVelocity")) return;
  Refresh(false);
  if (body_ == nullptr)
    pendingAngularVelocity_ = degreesPerSecond;
  else
    body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 Body2D::position() const {
  Refresh(false);
  if (body_ == nullptr) return transform().position().xy();
  const b2Vec2& p = body_->GetPosition();
  return {p.x, p.y};
}

float Body2D::rotation() const {
  Refresh(false);
  if (body_ == nullptr) return transform().rotationZ();
  return body_->GetAngle() * kRad2Deg;
}

void Body2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!AcceptInput(IsFinite(force), "AddForce")) return;
  // A push through the centre of mass does not turn the body, so the colliders can be left out of
  // this sync.
  Refresh(false);
  if (body_ == nullptr) return;
  // The last argument wakes a sleeping body, which would otherwise ignore the push.
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
  else
    body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
}

void Body2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  if (!AcceptInput(IsFinite(force) && IsFinite(worldPoint), "AddForceAtPosition")) return;
  Refresh(true);  // turning depends on the colliders' shapes
  if (body_ == nullptr) return;
  // Off the centre of mass this also turns the body: a force of (0, 10) applied 2 m to its right
  // adds a torque of 20.
  if (mode == ForceMode2D::Force)
    body_->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(worldPoint.x, worldPoint.y), true);
  else
    body_->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(worldPoint.x, worldPoint.y), true);
}

void Body2D::AddTorque(float torque, ForceMode2D mode) {
  if (!AcceptInput(std::isfinite(torque), "AddTorque")) return;
  Refresh(true);  // turning depends on the colliders' shapes
  if (body_ == nullptr) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyTorque(torque, true);
  else
    body_->ApplyAngularImpulse(torque, true);
}

void Body2D::MovePosition(Vec2 target) {
  if (!AcceptInput(IsFinite(target), "MovePosition")) return;
  // A second call before the step replaces the target. Position and rotation have separate flags,
  // so either can be set alone.
  hasMoveTarget_ = true;
  moveTarget_ = target;
}

void Body2D::MoveRotation(float degrees) {
  if (!AcceptInput(std::isfinite(degrees), "MoveRotation")) return;
  hasRotateTarget_ = true;
  rotateTarget_ = degrees;
}

bool Body2D::IsAwake() const { return body_ != nullptr && body_->IsAwake(); }

void Body2D::WakeUp() {
  Refresh(false);
  if (body_ != nullptr) body_->SetAwake(true);
}

void Body2D::SetBodyType(BodyType2D type) {
  // Writing the field directly works too, but is picked up later; this method syncs at once.
  bodyType = type;
  Refresh(false);
}

void Body2D::SetSimulated(bool on) {
  simulated = on;
  Refresh(false);
}

}  // namespace engine

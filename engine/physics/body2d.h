#pragma once
// A 2D rigid body on its object. The object's transform and the body stay in step: a write to
// the transform's position or rotation moves the body (and wakes it) before the next physics
// step, and after each step the body's pose is written back to the transform.
//
// Units are metres, seconds and kilograms; angles are degrees. `mass` is the body's mass
// whatever the size of its colliders; they only decide the centre of mass and how the mass is
// spread for turning.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class BodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Body2D final : public Component {
 public:
  static constexpr std::string_view kTypeName = "Body2D";

  // Settings. Scene data sets them; code may write them at any time: the body picks a change
  // up before it is next used or stepped.
  BodyType2D bodyType = BodyType2D::Dynamic;
  float mass = 1.0f;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
  float gravityScale = 0.0f;
  bool freezeRotation = false;
  // Off: the body stays where it is, touches nothing and keeps its velocity (readable and
  // writable) until it is switched back on.
  bool simulated = true;

  // Reads exactly zero while Box2D has the body asleep.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  // Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  // The body's pose (its object's world position and rotation about z, in degrees).
  Vec2 position() const;
  float rotation() const;

  // A force acts during the coming step only; an impulse changes the velocity at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  void AddAngularImpulse(float impulse) { AddTorque(impulse, ForceMode2D::Impulse); }

  // A kinematic body reaches the target during the next step (sweeping through it, so it
  // pushes what lies in its way); other bodies are put there at the start of the next step.
  void MovePosition(Vec2 target);
  void MoveRotation(float degrees);

  bool IsAwake() const;
  void WakeUp();

  void SetBodyType(BodyType2D type);
  void SetSimulated(bool on);

  void Wake() override;
  void OnEnable() override;

 private:
  friend class PhysicsWorld;
  // Brings Box2D up to date with the settings and the transform (and the colliders' shapes).
  void Refresh(bool withColliders) const;
  bool AcceptInput(bool ok, const char* what);

  PhysicsWorld* physics_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;  // colliders whose fixtures hang on this body

  // What Box2D was last told, to notice writes to the settings.
  BodyType2D appliedType_ = BodyType2D::Dynamic;
  float appliedMass_ = 1.0f;
  float appliedLinearDamping_ = 0.0f;
  float appliedAngularDamping_ = 0.0f;
  float appliedGravityScale_ = 0.0f;
  bool appliedFreezeRotation_ = false;
  uint32_t warned_ = 0;  // settings already reported as unusable

  uint64_t seenVersion_ = 0;  // transform version the body last agreed with
  float lastX_ = 0, lastY_ = 0, lastAngle_ = 0;  // pose last exchanged with the transform

  // Velocity given before the body exists in Box2D.
  Vec2 pendingVelocity_;
  float pendingAngularVelocity_ = 0;

  bool hasMoveTarget_ = false;
  bool hasRotateTarget_ = false;
  bool moving_ = false;  // a kinematic move is under way in this step
  Vec2 moveTarget_;
  float rotateTarget_ = 0;  // degrees
  float stepTargetAngle_ = 0;  // radians, for the move under way
  Vec2 savedVelocity_;
  float savedAngularVelocity_ = 0;
};

}  // namespace engine

// The physics world's life: creation, registration and teardown of bodies and colliders,
// the layer matrix, and the step. Syncing bodies and colliders into Box2D lives in
// physics_sync.cpp, contact pairs and their delivery in physics_contacts.cpp, queries in
// physics_queries.cpp.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/project.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box2d_glue.h"

namespace engine {

using namespace physics_glue;

namespace {
constexpr float kGravityY = -9.81f;
}  // namespace

// The world is built last and holds pointers to the listener and filter, so both must live as long
// as it does. The hooks capture this object's address, which is why it cannot be copied.
PhysicsWorld::PhysicsWorld(World& owner)
    : owner_(owner), listener_(*this), filter_(*this), world_(b2Vec2(0.0f, kGravityY)) {
  world_.SetContactListener(&listener_);
  world_.SetContactFilter(&filter_);
  owner_.AddPhaseHook(FramePhase::PhysicsSimulate, [this] { Simulate(); });
  owner_.AddTeardownHook([this](Object& o) { OnTeardown(o); });
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const World& world) { return world.GetExtension<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Current() {
  World* w = World::Current();
  return w ? Of(*w) : nullptr;
}

// ---- registration and teardown -------------------------------------------------------------

void PhysicsWorld::Register(Body2D& body) {
  // Registering again is a no-op, so callers need not check first. Torn-down bodies and those on
  // templates never get a Box2D body here.
  if (body.physics_ != nullptr || body.IsTornDown() || body.gameObject().IsTemplate()) return;
  body.physics_ = this;
  bodies_.push_back(&body);
  // Colliders at or below this object may have cached a body further up, or none. Moving the epoch
  // on makes AttachedBody look again.
  ++bodyEpoch_;
  EnsureBody(body);
}

void PhysicsWorld::Register(Collider2D& collider) {
  if (collider.physics_ != nullptr || collider.IsTornDown() || collider.gameObject().IsTemplate()) return;
  collider.physics_ = this;
  colliders_.push_back(&collider);
  // If the collider hangs on a body that has not registered yet, this registers that body on the
  // way.
  SyncCollider(collider);
}

void PhysicsWorld::OnTeardown(Object& o) {
  if (auto* c = dynamic_cast<Collider2D*>(&o)) {
    if (c->physics_ != this) return;
    // Destroying the fixtures ends their contacts while removing_ is set. The collider also leaves
    // its body's list here, and that body's mass is worked out anew.
    RemoveShapes(*c, true);
    DropOwnStatic(*c);
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    c->physics_ = nullptr;
    FlushDying({c});
  } else if (auto* b = dynamic_cast<Body2D*>(&o)) {
    if (b->physics_ == this) TearDownBody(*b);
  }
}

void PhysicsWorld::TearDownBody(Body2D& body) {
  // Colliders that go with the body tell their partners now; the others find a new home at
  // the next sync.
  std::vector<Collider2D*> dying;
  // A copy, because RemoveShapes erases each collider from body.colliders_ while the loop runs.
  std::vector<Collider2D*> hosted = body.colliders_;
  for (Collider2D* c : hosted) {
    bool doomed = c->IsGoingAway();
    RemoveShapes(*c, doomed);
    if (doomed) dying.push_back(c);
  }
  // Must come after the loop: RemoveShapes destroys fixtures through this Box2D body and finds the
  // owner from it.
  if (body.body_ != nullptr) world_.DestroyBody(body.body_);
  body.body_ = nullptr;
  body.colliders_.clear();
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
  body.physics_ = nullptr;
  // Surviving colliders still cache this body. The new epoch sends them to the next body above, or
  // to a static body of their own.
  ++bodyEpoch_;
  FlushDying(dying);
}

// ---- layers ---------------------------------------------------------------------------------

void PhysicsWorld::EnsureMatrix() {
  if (matrixReady_) return;
  matrixReady_ = true;
  collides_.fill(0xFFFFFFFFu);
  for (const auto& [a, b] : Project::Current().ignoredLayerPairs()) {
    // Pairs out of range are skipped, not clamped, which would switch off a pair nobody named.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) continue;
    // Both directions are cleared to keep the matrix symmetric: the pair 3, 5 clears bit 5 of
    // entry 3 and bit 3 of entry 5.
    collides_[static_cast<size_t>(a)] &= ~(1u << b);
    collides_[static_cast<size_t>(b)] &= ~(1u << a);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) {
  EnsureMatrix();
  return ((collides_[static_cast<size_t>(ClampLayer(a))] >> ClampLayer(b)) & 1u) != 0;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  EnsureMatrix();
  a = ClampLayer(a);
  b = ClampLayer(b);
  // Edited as a copy, so that SetCollisionMatrix can compare it with the current matrix and skip
  // the refiltering when nothing changed.
  std::array<uint32_t, 32> m = collides_;
  if (collide) {
    m[static_cast<size_t>(a)] |= 1u << b;
    m[static_cast<size_t>(b)] |= 1u << a;
  } else {
    m[static_cast<size_t>(a)] &= ~(1u << b);
    m[static_cast<size_t>(b)] &= ~(1u << a);
  }
  SetCollisionMatrix(m);
}

void PhysicsWorld::SetCollisionMatrix(const std::array<uint32_t, 32>& matrix) {
  EnsureMatrix();
  if (matrix == collides_) return;
  collides_ = matrix;
  Refilter();
}

void PhysicsWorld::Refilter() {
  b2Body* any = nullptr;
  for (b2Body* b = world_.GetBodyList(); b != nullptr; b = b->GetNext()) {
    for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) f->Refilter();
    any = b;
  }
  // Box2D looks for newly allowed pairs only once something asks it to.
  if (any != nullptr) any->SetTransform(any->GetPosition(), any->GetAngle());
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorld::Simulate() {
  // The order matters: Sync applies scene changes before targets are read, FinishMoves corrects
  // poses before WriteBack copies them, and DeliverStep comes last, when the transforms already
  // show the step's result.
  Sync();
  PrepareMoves();
  world_.Step(Time::fixedDeltaTime(), kVelocityIterations, kPositionIterations);
  FinishMoves();
  WriteBack();
  owner_.RunPendingStarts();
  DeliverStep();
}

void PhysicsWorld::PrepareMoves() {
  float dt = Time::fixedDeltaTime();
  for (Body2D* b : bodies_) {
    if (!b->hasMoveTarget_ && !b->hasRotateTarget_) continue;
    b2Body* body = b->body_;
    float current = body->GetAngle();
    b2Vec2 target = b->hasMoveTarget_ ? ToB2(b->moveTarget_) : body->GetPosition();
    // Turns the short way from the current angle, which Box2D does not wrap: from 350 degrees to a
    // target of 10 gives 370, not a turn back by 340.
    float angle =
        b->hasRotateTarget_ ? current + mathf::DeltaAngle(current * kRad2Deg, b->rotateTarget_) * kDeg2Rad : current;
    if (body->GetType() == b2_kinematicBody && body->IsEnabled()) {
      // Swept there by a velocity for this one step, so it pushes what lies on its way.
      b->savedVelocity_ = FromB2(body->GetLinearVelocity());
      b->savedAngularVelocity_ = body->GetAngularVelocity();
      // Velocity is distance over step time: 0.5 m to go with a step of 0.02 s gives 25 m/s for
      // this step.
      if (b->hasMoveTarget_) body->SetLinearVelocity((1.0f / dt) * (target - body->GetPosition()));
      if (b->hasRotateTarget_) body->SetAngularVelocity((angle - current) / dt);
      b->moveTarget_ = FromB2(target);
      b->stepTargetAngle_ = angle;
      b->moving_ = true;
    } else {
      // The last pose is left alone, unlike in Teleport, so WriteBack sees the jump as movement
      // and copies it to the transform.
      body->SetTransform(target, angle);
      if (body->GetType() != b2_staticBody) body->SetAwake(true);
      // Cleared here because FinishMoves skips bodies that are not moving_.
      b->hasMoveTarget_ = b->hasRotateTarget_ = false;
    }
  }
}

void PhysicsWorld::FinishMoves() {
  for (Body2D* b : bodies_) {
    if (!b->moving_) continue;
    b2Body* body = b->body_;
    // Exactly on target, whatever rounding (or Box2D's per-step travel limit) did.
    body->SetTransform(ToB2(b->moveTarget_), b->stepTargetAngle_);
    // The sweep's velocity was only a means to get there; left in place, it would carry the body
    // past its target in the next step.
    body->SetLinearVelocity(ToB2(b->savedVelocity_));
    body->SetAngularVelocity(b->savedAngularVelocity_);
    b->moving_ = false;
    b->hasMoveTarget_ = b->hasRotateTarget_ = false;
  }
}

void PhysicsWorld::WriteBack() {
  std::vector<Body2D*>& written = writtenScratch_;
  written.clear();
  for (Body2D* b : bodies_) {
    b2Body* body = b->body_;
    if (body == nullptr) continue;
    const b2Vec2& p = body->GetPosition();
    float a = body->GetAngle();
    // Exact comparison is intended: a resting body keeps the same floats, and skipping it avoids
    // needless transform writes and new versions.
    bool moved = p.x != b->lastX_ || p.y != b->lastY_;
    bool turned = a != b->lastAngle_;
    if (!moved && !turned) continue;
    Transform& t = b->transform();
    // Without a parent, local and world pose are the same, so the local one is written directly.
    // Either way z and the x and y angles are kept.
    if (t.parent() == nullptr) {
      if (moved) t.SetLocalPosition({p.x, p.y, t.localPosition().z});
      if (turned) {
        Vec3 e = t.localEulerAngles();
        t.SetLocalEulerAngles({e.x, e.y, a * kRad2Deg});
      }
    } else {
      if (moved) t.SetPosition({p.x, p.y, t.position().z});
      if (turned) {
        Vec3 e = t.eulerAngles();
        t.SetEulerAngles({e.x, e.y, a * kRad2Deg});
      }
    }
    b->lastX_ = p.x;
    b->lastY_ = p.y;
    b->lastAngle_ = a;
    // Listed so that seenVersion_ can take in this write; otherwise the next sync would take it
    // for a change from outside and teleport the body.
    written.push_back(b);
  }
  // Only once every pose is back: a body under another body sees its parent's write too.
  for (Body2D* b : written) b->seenVersion_ = b->transform().WorldVersion();
}

}  // namespace engine

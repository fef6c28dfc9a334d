#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/project.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/polygon_pieces.h"

namespace engine {

namespace {

constexpr float kFriction = 0.4f;
constexpr float kGravityY = -9.81f;
// Box2D's tree wants a finite segment; nothing in a scene lies this far away.
constexpr float kMaxRayLength = 1.0e5f;
// A body without any collider that has an area turns as if its mass sat one metre out.
constexpr float kInertiaPerMassWithoutArea = 1.0f;

// Bits of Body2D::warned_.
enum : uint32_t {
  kWarnMass = 1u << 0,
  kWarnLinearDamping = 1u << 1,
  kWarnAngularDamping = 1u << 2,
  kWarnGravityScale = 1u << 3,
  kWarnPose = 1u << 4,
};

b2Vec2 ToB2(Vec2 v) { return b2Vec2(v.x, v.y); }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType ToB2(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic: return b2_kinematicBody;
    case BodyType2D::Static: return b2_staticBody;
    case BodyType2D::Dynamic: break;
  }
  return b2_dynamicBody;
}

int ClampLayer(int layer) { return layer >= 0 && layer < kLayerCount ? layer : 0; }
bool InMask(int mask, int layer) { return ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0; }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
Body2D* OwnerOf(b2Body* b) { return reinterpret_cast<Body2D*>(b->GetUserData().pointer); }

// Going away in this end-of-frame: destroyed, or inside something whose destroy is due.
bool IsDoomed(const Component& c) {
  if (c.IsTornDown() || c.IsDestroyRequested()) return true;
  for (const SceneObject* o = &c.gameObject(); o != nullptr; o = o->parent())
    if (o->IsDestroyRequested() || o->IsTornDown()) return true;
  return false;
}

bool WantsSimulation(const Body2D& b) { return b.simulated && !b.IsTornDown() && b.gameObject().IsActiveInTree(); }

// The x/y part of an affine map: x' = a x + b y + tx, y' = c x + d y + ty.
struct Map2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  float LargestAxisScale() const { return std::max(std::sqrt(a * a + c * c), std::sqrt(b * b + d * d)); }
};

// Collider-local space to the frame of the body it hangs on: the transforms between the two,
// then the body object's own scale (its position and rotation are the Box2D body's pose).
Map2 MapIntoFrame(const Transform& t, const Transform& frame, Vec2 frameScale) {
  Affine3 rel;
  for (const Transform* x = &t; x != nullptr && x != &frame; x = x->parent())
    rel = Affine3::Compose(x->localPosition(), x->localEulerAngles(), x->localScale()) * rel;
  Map2 m;
  m.a = frameScale.x * rel.m[0][0];
  m.b = frameScale.x * rel.m[0][1];
  m.tx = frameScale.x * rel.t.x;
  m.c = frameScale.y * rel.m[1][0];
  m.d = frameScale.y * rel.m[1][1];
  m.ty = frameScale.y * rel.t.y;
  return m;
}

// Highest version among the transforms strictly between a collider and its body's object:
// what moves the collider relative to its body. The body's own pose is not part of it.
uint64_t ChainVersion(const Transform& t, const Transform& frame) {
  uint64_t v = 0;
  for (const Transform* x = &t; x != nullptr && x != &frame; x = x->parent()) v = std::max(v, x->Version());
  return v;
}

// Chain points far enough apart for Box2D.
std::vector<b2Vec2> ChainPoints(const std::vector<Vec2>& pts) {
  std::vector<b2Vec2> out;
  const float minGap = 2.0f * b2_linearSlop;
  for (Vec2 p : pts) {
    b2Vec2 q = ToB2(p);
    if (!out.empty() && b2DistanceSquared(out.back(), q) <= minGap * minGap) continue;
    out.push_back(q);
  }
  return out;
}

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

void SortByCreation(std::vector<Collider2D*>& list) {
  std::sort(list.begin(), list.end(),
            [](const Collider2D* x, const Collider2D* y) { return x->CreationIndex() < y->CreationIndex(); });
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& k) const {
  size_t h = std::hash<const void*>()(k.a);
  h ^= std::hash<const void*>()(k.b) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h ^ (k.trigger ? 0x51ull : 0);
}

bool PhysicsWorld::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  Collider2D* ca = ColliderOf(a);
  Collider2D* cb = ColliderOf(b);
  if (ca == nullptr || cb == nullptr) return false;
  return w_.LayersCollide(ca->layer_, cb->layer_);
}

PhysicsWorld::PhysicsWorld(World& owner)
    : owner_(owner), listener_(*this), filter_(*this), world_(b2Vec2(0.0f, kGravityY)) {
  world_.SetContactListener(&listener_);
  world_.SetContactFilter(&filter_);
  owner_.AddPhaseHook(FramePhase::PhysicsSimulate, [this] { Simulate(); });
  owner_.AddTeardownHook([this](Object& o) { OnTeardown(o); });
}

PhysicsWorld::~PhysicsWorld() = default;

float PhysicsWorld::Usable(Body2D& b, float value, float fallback, bool positive, uint32_t bit, const char* name) {
  bool ok = std::isfinite(value) && (positive ? value > 0.0f : value >= 0.0f);
  if (ok) return value;
  if ((b.warned_ & bit) == 0) {
    b.warned_ |= bit;
    Log::Error("Body2D on '" + b.gameObject().Path() + "': " + name + " " + std::to_string(value) +
               " is not usable; using " + std::to_string(fallback));
  }
  return fallback;
}

PhysicsWorld* PhysicsWorld::Of(const World& world) { return world.GetExtension<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Current() {
  World* w = World::Current();
  return w ? Of(*w) : nullptr;
}

// ---- registration and teardown -------------------------------------------------------------

void PhysicsWorld::Register(Body2D& body) {
  if (body.physics_ != nullptr || body.IsTornDown() || body.gameObject().IsTemplate()) return;
  body.physics_ = this;
  bodies_.push_back(&body);
  ++bodyEpoch_;
  EnsureBody(body);
}

void PhysicsWorld::Register(Collider2D& collider) {
  if (collider.physics_ != nullptr || collider.IsTornDown() || collider.gameObject().IsTemplate()) return;
  collider.physics_ = this;
  colliders_.push_back(&collider);
  SyncCollider(collider);
}

void PhysicsWorld::OnTeardown(Object& o) {
  if (auto* c = dynamic_cast<Collider2D*>(&o)) {
    if (c->physics_ != this) return;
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
  std::vector<Collider2D*> hosted = body.colliders_;
  for (Collider2D* c : hosted) {
    bool doomed = IsDoomed(*c);
    RemoveShapes(*c, doomed);
    if (doomed) dying.push_back(c);
  }
  if (body.body_ != nullptr) world_.DestroyBody(body.body_);
  body.body_ = nullptr;
  body.colliders_.clear();
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
  body.physics_ = nullptr;
  ++bodyEpoch_;
  FlushDying(dying);
}

// ---- contact bookkeeping --------------------------------------------------------------------

void PhysicsWorld::MarkDirty(const PairKey& key, PairRecord& r) {
  if (r.dirty) return;
  r.dirty = true;
  dirty_.push_back(key);
}

void PhysicsWorld::OnBegin(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* ca = ColliderOf(fa);
  Collider2D* cb = ColliderOf(fb);
  if (ca == nullptr || cb == nullptr || ca == cb) return;
  bool trigger = fa->IsSensor() || fb->IsSensor();
  bool swap = std::less<const Collider2D*>()(cb, ca);
  PairKey key{swap ? cb : ca, swap ? ca : cb, trigger};
  PairRecord& r = pairs_[key];
  if (r.count++ == 0) {
    r.excludeA = r.excludeB = false;
    ContactSnapshot s;
    b2Body* ba = (swap ? fb : fa)->GetBody();
    b2Body* bb = (swap ? fa : fb)->GetBody();
    s.velocityA = FromB2(ba->GetLinearVelocity());
    s.velocityB = FromB2(bb->GetLinearVelocity());
    if (!trigger) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      float sign = swap ? -1.0f : 1.0f;
      s.normal = FromB2(wm.normal) * sign;
      s.pointCount = contact->GetManifold()->pointCount;
      for (int i = 0; i < s.pointCount; ++i) {
        s.points[i] = FromB2(wm.points[i]);
        s.separations[i] = wm.separations[i];
      }
    }
    r.snapshot = s;
  }
  MarkDirty(key, r);
}

void PhysicsWorld::OnEnd(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* ca = ColliderOf(fa);
  Collider2D* cb = ColliderOf(fb);
  if (ca == nullptr || cb == nullptr || ca == cb) return;
  bool trigger = fa->IsSensor() || fb->IsSensor();
  bool swap = std::less<const Collider2D*>()(cb, ca);
  PairKey key{swap ? cb : ca, swap ? ca : cb, trigger};
  auto it = pairs_.find(key);
  if (it == pairs_.end()) return;
  PairRecord& r = it->second;
  if (r.count > 0) --r.count;
  if (r.count == 0) {
    if (key.a->removing_) r.excludeA = true;
    if (key.b->removing_) r.excludeB = true;
  }
  MarkDirty(key, r);
}

// ---- sync -----------------------------------------------------------------------------------

void PhysicsWorld::Sync() {
  EnsureMatrix();
  // Colliders that have gone out first: their partners' exits are theirs alone.
  std::vector<char>& active = activeScratch_;
  active.assign(colliders_.size(), 0);
  for (size_t i = 0; i < colliders_.size(); ++i) {
    active[i] = colliders_[i]->IsActiveAndEnabled();
    if (!active[i]) SyncCollider(*colliders_[i], false);
  }
  for (size_t i = 0; i < bodies_.size(); ++i) SyncBodyState(*bodies_[i]);
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (active[i]) SyncCollider(*colliders_[i], true);
}

void PhysicsWorld::SyncBody(Body2D& body, bool withColliders) {
  if (body.physics_ != this) return;
  if (!withColliders) {
    SyncBodyState(body);
    return;
  }
  // Backwards, since a collider may leave the list (or rejoin it at the end) as it syncs.
  for (size_t i = body.colliders_.size(); i-- > 0;)
    if (i < body.colliders_.size() && !body.colliders_[i]->IsActiveAndEnabled()) SyncCollider(*body.colliders_[i], false);
  SyncBodyState(body);
  for (size_t i = body.colliders_.size(); i-- > 0;)
    if (i < body.colliders_.size()) SyncCollider(*body.colliders_[i]);
}

namespace {
// The newest write among the transforms a body lookup depends on: the collider's and every
// parent's, except the body's own (its pose is written back after every step).
uint64_t HierarchyVersion(const Transform& t, const Transform* skip) {
  uint64_t v = 0;
  for (const Transform* x = &t; x != nullptr; x = x->parent())
    if (x != skip) v = std::max(v, x->Version());
  return v;
}
}  // namespace

Body2D* PhysicsWorld::AttachedBody(Collider2D& c) {
  const Transform& t = c.transform();
  if (c.bodyCacheEpoch_ == bodyEpoch_ &&
      c.bodyCacheVersion_ == HierarchyVersion(t, c.bodyCache_ ? &c.bodyCache_->transform() : nullptr))
    return c.bodyCache_;
  Body2D* b = c.gameObject().GetComponentInParent<Body2D>();
  c.bodyCache_ = b;
  c.bodyCacheEpoch_ = bodyEpoch_;
  c.bodyCacheVersion_ = HierarchyVersion(t, b ? &b->transform() : nullptr);
  return b;
}

void PhysicsWorld::EnsureBody(Body2D& b) {
  if (b.body_ != nullptr) return;
  b2BodyDef def;
  def.type = ToB2(b.bodyType);
  const Transform& t = b.transform();
  Vec3 p = t.position();
  float deg = t.rotationZ();
  if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(deg)) {
    def.position.Set(p.x, p.y);
    def.angle = deg * kDeg2Rad;
  }
  b.appliedType_ = b.bodyType;
  b.appliedMass_ = b.mass;
  b.appliedLinearDamping_ = b.linearDamping;
  b.appliedAngularDamping_ = b.angularDamping;
  b.appliedGravityScale_ = b.gravityScale;
  b.appliedFreezeRotation_ = b.freezeRotation;
  def.linearDamping = Usable(b, b.linearDamping, 0.0f, false, kWarnLinearDamping, "linearDamping");
  def.angularDamping = Usable(b, b.angularDamping, 0.0f, false, kWarnAngularDamping, "angularDamping");
  float g = b.gravityScale;
  def.gravityScale = std::isfinite(g) ? g : Usable(b, g, 0.0f, false, kWarnGravityScale, "gravityScale");
  def.fixedRotation = b.freezeRotation;
  def.enabled = WantsSimulation(b);
  def.awake = true;
  if (def.type != b2_staticBody) {
    def.linearVelocity = ToB2(b.pendingVelocity_);
    def.angularVelocity = b.pendingAngularVelocity_ * kDeg2Rad;
  }
  def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
  b.body_ = world_.CreateBody(&def);
  b.lastX_ = b.body_->GetPosition().x;
  b.lastY_ = b.body_->GetPosition().y;
  b.lastAngle_ = b.body_->GetAngle();
  b.seenVersion_ = t.WorldVersion();
  ApplyMass(b);
}

void PhysicsWorld::SyncBodyState(Body2D& b) {
  if (b.physics_ != this) return;
  EnsureBody(b);
  b2Body* body = b.body_;
  bool massChanged = false;
  if (b.bodyType != b.appliedType_) {
    b.appliedType_ = b.bodyType;
    body->SetType(ToB2(b.bodyType));
    // Box2D drops the body's contacts; have it look for them again at the next step, not
    // only after it.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    massChanged = true;
  }
  if (b.freezeRotation != b.appliedFreezeRotation_) {
    b.appliedFreezeRotation_ = b.freezeRotation;
    body->SetFixedRotation(b.freezeRotation);
    massChanged = true;
  }
  if (!(b.mass == b.appliedMass_)) {
    b.appliedMass_ = b.mass;
    massChanged = true;
  }
  if (!(b.linearDamping == b.appliedLinearDamping_)) {
    b.appliedLinearDamping_ = b.linearDamping;
    body->SetLinearDamping(Usable(b, b.linearDamping, 0.0f, false, kWarnLinearDamping, "linearDamping"));
  }
  if (!(b.angularDamping == b.appliedAngularDamping_)) {
    b.appliedAngularDamping_ = b.angularDamping;
    body->SetAngularDamping(Usable(b, b.angularDamping, 0.0f, false, kWarnAngularDamping, "angularDamping"));
  }
  if (!(b.gravityScale == b.appliedGravityScale_)) {
    b.appliedGravityScale_ = b.gravityScale;
    float g = b.gravityScale;
    body->SetGravityScale(std::isfinite(g) ? g : Usable(b, g, 0.0f, false, kWarnGravityScale, "gravityScale"));
  }
  if (massChanged) ApplyMass(b);
  bool want = WantsSimulation(b);
  if (want != body->IsEnabled()) {
    body->SetEnabled(want);
    // A body that fell asleep before it was frozen would otherwise miss its new contacts.
    if (want && body->GetType() != b2_staticBody) body->SetAwake(true);
  }
  uint64_t v = b.transform().WorldVersion();
  if (v != b.seenVersion_) {
    Teleport(b);
    b.seenVersion_ = v;
  }
}

void PhysicsWorld::Teleport(Body2D& b) {
  b2Body* body = b.body_;
  const Transform& t = b.transform();
  Vec3 p = t.position();
  float deg = t.rotationZ();
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(deg)) {
    if ((b.warned_ & kWarnPose) == 0) {
      b.warned_ |= kWarnPose;
      Log::Error("Body2D on '" + b.gameObject().Path() + "': its transform holds a position or rotation that is "
                 "not a finite number; the body stays where it was");
    }
    return;
  }
  float current = body->GetAngle();
  float angle = current + mathf::DeltaAngle(current * kRad2Deg, deg) * kDeg2Rad;
  bool isStatic = body->GetType() == b2_staticBody;
  if (isStatic) WakeTouching(body);
  body->SetTransform(b2Vec2(p.x, p.y), angle);
  b.lastX_ = body->GetPosition().x;
  b.lastY_ = body->GetPosition().y;
  b.lastAngle_ = body->GetAngle();
  if (isStatic)
    WakeOverlapping(body);
  else
    body->SetAwake(true);
}

void PhysicsWorld::ApplyMass(Body2D& b) {
  b2Body* body = b.body_;
  if (body == nullptr || body->GetType() != b2_dynamicBody) return;
  float m = Usable(b, b.mass, 1.0f, true, kWarnMass, "mass");
  float shapeMass = 0.0f;
  b2Vec2 weighted(0.0f, 0.0f);
  float shapeInertia = 0.0f;  // about the body origin
  for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    b2MassData md;
    f->GetMassData(&md);
    shapeMass += md.mass;
    weighted += md.mass * md.center;
    shapeInertia += md.I;
  }
  b2MassData out;
  out.mass = m;
  out.center.SetZero();
  out.I = 0.0f;
  float centralInertia;
  if (shapeMass > 0.0f) {
    out.center = (1.0f / shapeMass) * weighted;
    centralInertia = (shapeInertia - shapeMass * b2Dot(out.center, out.center)) * (m / shapeMass);
  } else {
    centralInertia = m * kInertiaPerMassWithoutArea;
  }
  if (centralInertia > 0.0f && std::isfinite(centralInertia)) {
    out.I = centralInertia + m * b2Dot(out.center, out.center);
    // Box2D takes the offset back off and insists on what remains being positive.
    if (!(out.I - m * b2Dot(out.center, out.center) > 0.0f)) out.I = 0.0f;
  }
  body->SetMassData(&out);
}

void PhysicsWorld::SyncCollider(Collider2D& c) { SyncCollider(c, c.IsActiveAndEnabled()); }

void PhysicsWorld::SyncCollider(Collider2D& c, bool active) {
  if (c.physics_ != this) return;
  if (!active) {
    if (c.host_ != nullptr || c.built_) RemoveShapes(c, true);
    DropOwnStatic(c);
    return;
  }
  Body2D* body = AttachedBody(c);
  if (body != nullptr && body->physics_ != this) {
    Register(*body);  // not woken yet
    body = AttachedBody(c);
  }
  if (body != nullptr && body->body_ == nullptr) body = nullptr;
  b2Body* host;
  const Transform* frame;
  if (body != nullptr) {
    if (c.ownStatic_ != nullptr) {
      if (c.host_ == c.ownStatic_) RemoveShapes(c, false);
      DropOwnStatic(c);
    }
    host = body->body_;
    frame = &body->transform();
  } else {
    const Transform& t = c.transform();
    Vec3 p = t.position();
    float deg = t.rotationZ();
    bool poseOk = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(deg);
    if (c.ownStatic_ == nullptr) {
      b2BodyDef def;
      def.type = b2_staticBody;
      if (poseOk) {
        def.position.Set(p.x, p.y);
        def.angle = deg * kDeg2Rad;
      }
      c.ownStatic_ = world_.CreateBody(&def);
      c.poseVersion_ = t.WorldVersion();
    } else if (t.WorldVersion() != c.poseVersion_) {
      c.poseVersion_ = t.WorldVersion();
      if (poseOk) {
        // Static things do not wake what they move onto or away from; do it for them.
        WakeTouching(c.ownStatic_);
        c.ownStatic_->SetTransform(b2Vec2(p.x, p.y), deg * kDeg2Rad);
        WakeOverlapping(c.ownStatic_);
      }
    }
    host = c.ownStatic_;
    frame = &c.transform();
  }
  uint64_t chain = ChainVersion(c.transform(), *frame);
  Vec3 s3 = frame->lossyScale();
  Vec2 scale{s3.x, s3.y};
  c.LocalShapes(scratch_);
  int layer = ClampLayer(c.gameObject().layer());
  bool rebuild = !c.built_ || c.host_ != host || c.builtChainVersion_ != chain || !(c.builtScale_ == scale) ||
                 c.builtTrigger_ != c.isTrigger || !(c.builtShapes_ == scratch_);
  if (rebuild) {
    if (c.host_ != nullptr || c.built_) RemoveShapes(c, false);
    c.layer_ = layer;
    BuildShapes(c, host, *frame, chain, scale);
  } else if (layer != c.layer_) {
    c.layer_ = layer;
    for (b2Fixture* f : c.fixtures_) f->Refilter();
    // Box2D looks for newly allowed pairs only once something asks it to.
    host->SetTransform(host->GetPosition(), host->GetAngle());
  }
}

void PhysicsWorld::RemoveShapes(Collider2D& c, bool removing) {
  b2Body* host = c.host_;
  if (host != nullptr && !c.fixtures_.empty()) {
    c.removing_ = removing;
    for (b2Fixture* f : c.fixtures_) host->DestroyFixture(f);
    c.removing_ = false;
  }
  c.fixtures_.clear();
  c.built_ = false;
  c.host_ = nullptr;
  if (host != nullptr)
    if (Body2D* owner = OwnerOf(host)) {
      auto& list = owner->colliders_;
      list.erase(std::remove(list.begin(), list.end(), &c), list.end());
      ApplyMass(*owner);
    }
}

void PhysicsWorld::DropOwnStatic(Collider2D& c) {
  if (c.ownStatic_ == nullptr) return;
  if (c.host_ == c.ownStatic_) RemoveShapes(c, c.removing_);
  world_.DestroyBody(c.ownStatic_);
  c.ownStatic_ = nullptr;
}

void PhysicsWorld::BuildShapes(Collider2D& c, b2Body* host, const Transform& frame, uint64_t chainVersion,
                               Vec2 scale) {
  Map2 m = MapIntoFrame(c.transform(), frame, scale);
  bool unusable = false;
  auto add = [&](const b2Shape& shape) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1.0f;
    fd.friction = kFriction;
    fd.isSensor = c.isTrigger;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixtures_.push_back(host->CreateFixture(&fd));
  };
  // The outline in the host's frame; empty when a point came out unusable (not finite).
  auto placed = [&m](const std::vector<Vec2>& points) {
    std::vector<Vec2> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) pts.push_back(m.Apply(p));
    if (!std::all_of(pts.begin(), pts.end(), IsFinite)) pts.clear();
    return pts;
  };
  for (const ColliderShape& s : scratch_) {
    switch (s.kind) {
      case ColliderShape::Kind::Circle: {
        Vec2 center = m.Apply(s.center);
        float r = s.radius * m.LargestAxisScale();
        if (!IsFinite(center) || !std::isfinite(r)) {
          unusable = true;
          break;
        }
        if (!(r > 0.0f)) break;
        b2CircleShape circle;
        circle.m_p = ToB2(center);
        circle.m_radius = r;
        add(circle);
        break;
      }
      case ColliderShape::Kind::Polygon: {
        std::vector<Vec2> pts = placed(s.points);
        if (pts.empty() && !s.points.empty()) {
          unusable = true;
          break;
        }
        for (const auto& piece : ConvexPieces(pts, b2_linearSlop, b2_maxPolygonVertices)) {
          std::vector<b2Vec2> v;
          for (Vec2 p : piece) v.push_back(ToB2(p));
          b2PolygonShape poly;
          poly.Set(v.data(), static_cast<int32>(v.size()));
          add(poly);
        }
        break;
      }
      case ColliderShape::Kind::Chain: {
        std::vector<Vec2> pts = placed(s.points);
        if (pts.empty() && !s.points.empty()) {
          unusable = true;
          break;
        }
        std::vector<b2Vec2> v = ChainPoints(pts);
        if (v.size() < 2) break;
        // The ends continue straight on, so nothing catches on them.
        b2Vec2 prev = v[0] + (v[0] - v[1]);
        b2Vec2 next = v.back() + (v.back() - v[v.size() - 2]);
        b2ChainShape chain;
        chain.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
        add(chain);
        break;
      }
    }
  }
  if (unusable && !c.warnedShape_) {
    c.warnedShape_ = true;
    Log::Error(c.TypeName() + " on '" + c.gameObject().Path() +
               "' has a size, offset or scale that is not a finite number; that part of it takes no part in physics");
  }
  c.host_ = host;
  c.built_ = true;
  c.builtShapes_ = scratch_;
  c.builtChainVersion_ = chainVersion;
  c.builtScale_ = scale;
  c.builtTrigger_ = c.isTrigger;
  if (Body2D* owner = OwnerOf(host)) {
    auto& list = owner->colliders_;
    if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
    ApplyMass(*owner);
  }
  if (!c.fixtures_.empty()) {
    if (host->GetType() != b2_staticBody)
      host->SetAwake(true);
    else
      WakeOverlapping(host);
  }
}

void PhysicsWorld::WakeTouching(b2Body* body) {
  for (b2ContactEdge* e = body->GetContactList(); e != nullptr; e = e->next) e->other->SetAwake(true);
}

void PhysicsWorld::WakeOverlapping(b2Body* body) {
  QueryCollector wake([](b2Fixture* f) { f->GetBody()->SetAwake(true); });
  for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext())
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, body->GetTransform(), i);
      world_.QueryAABB(&wake, box);
    }
}

// ---- layers ---------------------------------------------------------------------------------

void PhysicsWorld::EnsureMatrix() {
  if (matrixReady_) return;
  matrixReady_ = true;
  collides_.fill(0xFFFFFFFFu);
  for (const auto& [a, b] : Project::Current().ignoredLayerPairs()) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) continue;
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
    float angle =
        b->hasRotateTarget_ ? current + mathf::DeltaAngle(current * kRad2Deg, b->rotateTarget_) * kDeg2Rad : current;
    if (body->GetType() == b2_kinematicBody && body->IsEnabled()) {
      // Swept there by a velocity for this one step, so it pushes what lies on its way.
      b->savedVelocity_ = FromB2(body->GetLinearVelocity());
      b->savedAngularVelocity_ = body->GetAngularVelocity();
      if (b->hasMoveTarget_) body->SetLinearVelocity((1.0f / dt) * (target - body->GetPosition()));
      if (b->hasRotateTarget_) body->SetAngularVelocity((angle - current) / dt);
      b->moveTarget_ = FromB2(target);
      b->stepTargetAngle_ = angle;
      b->moving_ = true;
    } else {
      body->SetTransform(target, angle);
      if (body->GetType() != b2_staticBody) body->SetAwake(true);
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
    bool moved = p.x != b->lastX_ || p.y != b->lastY_;
    bool turned = a != b->lastAngle_;
    if (!moved && !turned) continue;
    Transform& t = b->transform();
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
    written.push_back(b);
  }
  // Only once every pose is back: a body under another body sees its parent's write too.
  for (Body2D* b : written) b->seenVersion_ = b->transform().WorldVersion();
}

void PhysicsWorld::DeliverStep() {
  std::vector<PairKey> dirty;
  dirty.swap(dirty_);
  std::vector<PairEvent> events;
  for (const PairKey& key : dirty) {
    auto it = pairs_.find(key);
    if (it == pairs_.end() || !it->second.dirty) continue;
    PairRecord& r = it->second;
    r.dirty = false;
    bool touching = r.count > 0;
    if (touching && !r.reported) {
      events.push_back({true, key.trigger, key.a, key.b, true, true, r.snapshot});
      r.reported = true;
    } else if (!touching && r.reported) {
      events.push_back({false, key.trigger, key.a, key.b, !r.excludeA, !r.excludeB, {}});
      r.reported = false;
    }
    if (!touching && !r.reported) pairs_.erase(it);
  }
  Deliver(events, false);
}

void PhysicsWorld::FlushDying(const std::vector<Collider2D*>& dying) {
  if (dying.empty()) return;
  auto isDying = [&](const Collider2D* c) { return std::find(dying.begin(), dying.end(), c) != dying.end(); };
  std::vector<PairEvent> events;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    const PairKey& key = it->first;
    bool da = isDying(key.a);
    bool db = isDying(key.b);
    if (!da && !db) {
      ++it;
      continue;
    }
    const PairRecord& r = it->second;
    if (r.reported) {
      PairEvent ev{false, key.trigger, key.a, key.b, !da && !r.excludeA, !db && !r.excludeB, {}};
      if (ev.toA || ev.toB) events.push_back(ev);
    }
    it = pairs_.erase(it);
  }
  std::sort(events.begin(), events.end(), [](const PairEvent& x, const PairEvent& y) {
    uint64_t xa = x.a.RawPointer()->CreationIndex(), xb = x.b.RawPointer()->CreationIndex();
    uint64_t ya = y.a.RawPointer()->CreationIndex(), yb = y.b.RawPointer()->CreationIndex();
    return std::min(xa, xb) != std::min(ya, yb) ? std::min(xa, xb) < std::min(ya, yb)
                                                : std::max(xa, xb) < std::max(ya, yb);
  });
  Deliver(events, true);
}

namespace {

struct Delivery {
  Ref<Component> target;
  int order;
  uint64_t creation;
  bool sideA;
};

// Every component of the collider's object and, when the collider sits on a child of its
// body, of the body's object.
void AddReceivers(Collider2D& collider, bool sideA, std::vector<Delivery>& out) {
  auto addObject = [&](SceneObject& o) {
    const auto& list = o.components();
    for (size_t i = 1; i < list.size(); ++i) {
      Component* c = list[i].get();
      if (c->IsTornDown()) continue;
      out.push_back({Ref<Component>(c), c->ExecutionOrder(), c->CreationIndex(), sideA});
    }
  };
  SceneObject& own = collider.gameObject();
  addObject(own);
  Body2D* body = collider.attachedBody();
  if (body != nullptr && &body->gameObject() != &own) addObject(body->gameObject());
}

bool Receives(const Component& c, bool duringTeardown) {
  if (c.IsTornDown() || !c.IsStarted() || !c.IsActiveAndEnabled()) return false;
  return !duringTeardown || !IsDoomed(c);
}

Vec2 VelocityOf(const Collider2D& c) {
  Body2D* b = c.attachedBody();
  return b != nullptr ? b->velocity() : Vec2{};
}

}  // namespace

void PhysicsWorld::Deliver(std::vector<PairEvent>& events, bool duringTeardown) {
  // A scene going away in one piece: its colliders do not report leaving each other.
  if (duringTeardown && owner_.IsUnloading()) return;
  for (const PairEvent& ev : events) {
    Collider2D* a = ev.a.Get();
    Collider2D* b = ev.b.Get();
    if (a == nullptr || b == nullptr) continue;
    std::vector<Delivery> calls;
    if (ev.toA) AddReceivers(*a, true, calls);
    if (ev.toB) AddReceivers(*b, false, calls);
    std::stable_sort(calls.begin(), calls.end(), [](const Delivery& x, const Delivery& y) {
      return x.order != y.order ? x.order < y.order : x.creation < y.creation;
    });
    Collision2D seenByA, seenByB;
    if (!ev.trigger) {
      auto fill = [&](Collision2D& col, Collider2D& self, Collider2D& other, bool forA) {
        col.collider = &other;
        col.otherCollider = &self;
        col.gameObject = &other.gameObject();
        col.body = other.attachedBody();
        col.otherBody = self.attachedBody();
        if (ev.enter) {
          const ContactSnapshot& s = ev.snapshot;
          col.normal = forA ? s.normal : -s.normal;
          col.relativeVelocity = forA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
          for (int i = 0; i < s.pointCount; ++i) col.contacts.push_back({s.points[i], col.normal, s.separations[i]});
        } else {
          col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        }
      };
      if (ev.toA) fill(seenByA, *a, *b, true);
      if (ev.toB) fill(seenByB, *b, *a, false);
    }
    for (const Delivery& d : calls) {
      Component* c = d.target.Get();
      if (c == nullptr || !Receives(*c, duringTeardown)) continue;
      Collider2D* other = d.sideA ? ev.b.Get() : ev.a.Get();
      if (other == nullptr) continue;
      if (ev.trigger) {
        if (ev.enter)
          CallGuarded(c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(*other); });
        else
          CallGuarded(c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(*other); });
      } else {
        const Collision2D& col = d.sideA ? seenByA : seenByB;
        if (ev.enter)
          CallGuarded(c, "OnCollisionEnter2D", [&] { c->OnCollisionEnter2D(col); });
        else
          CallGuarded(c, "OnCollisionExit2D", [&] { c->OnCollisionExit2D(col); });
      }
    }
  }
}

// ---- queries --------------------------------------------------------------------------------

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  if (!IsFinite(origin) || !IsFinite(direction) || !(distance > 0.0f)) return hit;
  Vec2 dir = direction.Normalized();
  if (dir == Vec2{}) return hit;
  float length = std::min(distance, kMaxRayLength);
  b2Vec2 p1 = ToB2(origin);
  b2Vec2 p2 = ToB2(origin + dir * length);
  if ((p2 - p1).LengthSquared() <= 0.0f) return hit;
  Sync();
  struct Closest : b2RayCastCallback {
    int mask = 0;
    b2Fixture* best = nullptr;
    b2Vec2 point, normal;
    float fraction = 1.0f;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      if (f->IsSensor()) return -1.0f;
      Collider2D* c = ColliderOf(f);
      if (c == nullptr || !InMask(mask, c->layer_)) return -1.0f;
      if (best == nullptr || frac < fraction) {
        best = f;
        point = p;
        normal = n;
        fraction = frac;
      }
      return frac;
    }
  } cb;
  cb.mask = layerMask;
  world_.RayCast(&cb, p1, p2);
  if (cb.best == nullptr) return hit;
  Collider2D* c = ColliderOf(cb.best);
  hit.collider = c;
  hit.body = c->attachedBody();
  hit.point = FromB2(cb.point);
  hit.normal = FromB2(cb.normal);
  hit.distance = cb.fraction * length;
  hit.fraction = distance == length ? cb.fraction : hit.distance / distance;
  return hit;
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vec2 point, int layerMask) {
  std::vector<Collider2D*> out;
  if (!IsFinite(point)) return out;
  Sync();
  b2Vec2 p = ToB2(point);
  QueryCollector q([&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (c != nullptr && InMask(layerMask, c->layer_) && f->TestPoint(p)) out.push_back(c);
  });
  b2AABB box;
  box.lowerBound = p;
  box.upperBound = p;
  world_.QueryAABB(&q, box);
  SortByCreation(out);
  return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, int layerMask) {
  std::vector<Collider2D*> out;
  if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) return out;
  Sync();
  b2CircleShape circle;
  circle.m_p = ToB2(center);
  circle.m_radius = radius;
  b2Transform identity;
  identity.SetIdentity();
  QueryCollector q([&](b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    if (c == nullptr || !InMask(layerMask, c->layer_)) return;
    const b2Shape* shape = f->GetShape();
    for (int32 i = 0; i < shape->GetChildCount(); ++i) {
      // Measured without Box2D's polygon skin, so a box is exactly its size.
      b2DistanceInput in;
      in.proxyA.Set(&circle, 0);
      in.proxyB.Set(shape, i);
      in.transformA = identity;
      in.transformB = f->GetBody()->GetTransform();
      in.useRadii = false;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput outd;
      b2Distance(&outd, &cache, &in);
      float reach = radius + (shape->GetType() == b2Shape::e_circle ? shape->m_radius : 0.0f);
      if (outd.distance <= reach) {
        out.push_back(c);
        return;
      }
    }
  });
  b2AABB box;
  box.lowerBound = circle.m_p - b2Vec2(radius, radius);
  box.upperBound = circle.m_p + b2Vec2(radius, radius);
  world_.QueryAABB(&q, box);
  SortByCreation(out);
  return out;
}

bool PhysicsWorld::ColliderContains(Collider2D& c, Vec2 point) {
  if (!IsFinite(point)) return false;
  Sync();
  for (b2Fixture* f : c.fixtures_)
    if (f->TestPoint(ToB2(point))) return true;
  return false;
}

Bounds2D PhysicsWorld::ColliderBounds(Collider2D& c) {
  Sync();
  bool any = false;
  Vec2 lo, hi;
  auto grow = [&](Vec2 p) {
    if (!any) {
      lo = hi = p;
      any = true;
    } else {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  };
  for (b2Fixture* f : c.fixtures_) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
      case b2Shape::e_circle: {
        const auto* s = static_cast<const b2CircleShape*>(shape);
        Vec2 p = FromB2(b2Mul(xf, s->m_p));
        grow(p - Vec2{s->m_radius, s->m_radius});
        grow(p + Vec2{s->m_radius, s->m_radius});
        break;
      }
      case b2Shape::e_polygon: {
        const auto* s = static_cast<const b2PolygonShape*>(shape);
        for (int32 i = 0; i < s->m_count; ++i) grow(FromB2(b2Mul(xf, s->m_vertices[i])));
        break;
      }
      case b2Shape::e_chain: {
        const auto* s = static_cast<const b2ChainShape*>(shape);
        for (int32 i = 0; i < s->m_count; ++i) grow(FromB2(b2Mul(xf, s->m_vertices[i])));
        break;
      }
      default: {
        b2AABB box;
        shape->ComputeAABB(&box, xf, 0);
        grow(FromB2(box.lowerBound));
        grow(FromB2(box.upperBound));
        break;
      }
    }
  }
  if (!any) return {c.transform().position().xy(), {}};
  return {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace engine

// Bringing Box2D up to date with the scene: bodies (settings, switches, poses, mass) and the
// shapes of colliders in the frame of the body they hang on.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box2d_glue.h"
#include "engine/physics/polygon_pieces.h"

namespace engine {

using namespace physics_glue;

namespace {

constexpr float kFriction = 0.4f;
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

}  // namespace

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

void PhysicsWorld::SyncAlone(Collider2D& c) {
  if (c.physics_ == this)
    if (Body2D* body = AttachedBody(c)) SyncBodyState(*body);
  SyncCollider(c);
}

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
    // The pose is read only when it may have changed: a world rotation costs a matrix
    // product per level and an arc tangent, and most static colliders never move.
    const uint64_t poseVersion = t.WorldVersion();
    Vec3 p;
    float deg = 0.0f;
    auto readPose = [&] {
      p = t.position();
      deg = t.rotationZ();
      return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(deg);
    };
    if (c.ownStatic_ == nullptr) {
      b2BodyDef def;
      def.type = b2_staticBody;
      if (readPose()) {
        def.position.Set(p.x, p.y);
        def.angle = deg * kDeg2Rad;
      }
      c.ownStatic_ = world_.CreateBody(&def);
      c.poseVersion_ = poseVersion;
    } else if (poseVersion != c.poseVersion_) {
      c.poseVersion_ = poseVersion;
      if (readPose()) {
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
  int layer = ClampLayer(c.gameObject().layer());
  bool rebuild = !c.built_ || c.host_ != host || c.builtChainVersion_ != chain || !(c.builtScale_ == scale) ||
                 c.builtTrigger_ != c.isTrigger || !c.ShapesAre(c.builtShapes_, scratch_);
  if (rebuild) {
    c.LocalShapes(scratch_);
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

}  // namespace engine

// Ray casts, overlap tests and collider bounds, each on an up-to-date Box2D world.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/b2_distance.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box2d_glue.h"
#include "engine/physics/physics2d.h"

namespace engine {

using namespace physics_glue;

namespace {

// Box2D's tree wants a finite segment; nothing in a scene lies this far away.
constexpr float kMaxRayLength = 1.0e5f;

// Queries add a collider once per matching fixture report. Sorting brings those repeats together,
// which std::unique needs in order to drop them.
void SortByCreation(std::vector<Collider2D*>& list) {
  std::sort(list.begin(), list.end(),
            [](const Collider2D* x, const Collider2D* y) { return x->CreationIndex() < y->CreationIndex(); });
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

}  // namespace

// ---- queries --------------------------------------------------------------------------------

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  // Written as !(distance > 0) so that NaN is refused too; infinity passes and is cut to
  // kMaxRayLength below.
  if (!IsFinite(origin) || !IsFinite(direction) || !(distance > 0.0f)) return hit;
  Vec2 dir = direction.Normalized();
  if (dir == Vec2{}) return hit;
  float length = std::min(distance, kMaxRayLength);
  b2Vec2 p1 = ToB2(origin);
  b2Vec2 p2 = ToB2(origin + dir * length);
  // A short ray far from the origin can vanish in rounding: near x = 100000 floats are about 0.008
  // apart, so a length of 0.001 adds nothing. Box2D needs a ray with some length.
  if ((p2 - p1).LengthSquared() <= 0.0f) return hit;
  Sync();
  struct Closest : b2RayCastCallback {
    int mask = 0;
    b2Fixture* best = nullptr;
    b2Vec2 point, normal;
    float fraction = 1.0f;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      // Returning -1 tells Box2D to pass over this fixture and leave the ray's length as it is.
      if (f->IsSensor()) return -1.0f;
      Collider2D* c = ColliderOf(f);
      if (c == nullptr || !InMask(mask, c->layer_)) return -1.0f;
      if (best == nullptr || frac < fraction) {
        best = f;
        point = p;
        normal = n;
        fraction = frac;
      }
      // Cuts the ray at this hit, so Box2D goes on looking only for closer ones.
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
  // Box2D's fraction is of the shortened ray, so it is scaled by `length`, not by `distance`.
  hit.distance = cb.fraction * length;
  // Refers back to the distance asked for: with 200000 asked and 100000 cast, a hit at 0.5 is
  // 50000 away and gives 0.25. An infinite distance gives 0.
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
    // The tree reports fixtures by their enlarged boxes, so the exact test is still needed. Chains
    // have no inside and never pass it.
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
    // A chain has one child per segment, each measured separately; the first within reach settles
    // the fixture.
    for (int32 i = 0; i < shape->GetChildCount(); ++i) {
      // Measured without Box2D's polygon skin, so a box is exactly its size.
      b2DistanceInput in;
      in.proxyA.Set(&circle, 0);
      in.proxyB.Set(shape, i);
      in.transformA = identity;
      in.transformB = f->GetBody()->GetTransform();
      // With radii off, a circle is measured from its centre and a polygon from its bare outline.
      in.useRadii = false;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput outd;
      b2Distance(&outd, &cache, &in);
      // The radii left out above are added back for circles only: a query radius of 1 against a
      // circle of 0.5 reaches 1.5 between centres. Touching exactly counts as overlap.
      float reach = radius + (shape->GetType() == b2Shape::e_circle ? shape->m_radius : 0.0f);
      if (outd.distance <= reach) {
        out.push_back(c);
        return;
      }
    }
  });
  // Only narrows the candidates; a fixture near a corner of this square can still fail the
  // distance test.
  b2AABB box;
  box.lowerBound = circle.m_p - b2Vec2(radius, radius);
  box.upperBound = circle.m_p + b2Vec2(radius, radius);
  world_.QueryAABB(&q, box);
  SortByCreation(out);
  return out;
}

bool PhysicsWorld::ColliderContains(Collider2D& c, Vec2 point) {
  if (!IsFinite(point)) return false;
  // Must come before `fixtures_` is read, so the test sees the collider's present state. With no
  // fixtures the answer is false.
  SyncAlone(c);
  for (b2Fixture* f : c.fixtures_)
    if (f->TestPoint(ToB2(point))) return true;
  return false;
}

Bounds2D PhysicsWorld::ColliderBounds(Collider2D& c) {
  SyncAlone(c);
  // The first point sets both corners; starting from zero would wrongly stretch the box to the
  // world origin.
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
        // Only the centre needs the transform, as turning a circle does not change its extent.
        Vec2 p = FromB2(b2Mul(xf, s->m_p));
        grow(p - Vec2{s->m_radius, s->m_radius});
        grow(p + Vec2{s->m_radius, s->m_radius});
        break;
      }
      case b2Shape::e_polygon: {
        const auto* s = static_cast<const b2PolygonShape*>(shape);
        // Uses the turned vertices, because ComputeAABB would add Box2D's polygon skin and report
        // the box slightly too large.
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
  // No fixtures means no extent, so the result is a zero-sized box at the object's position, as
  // Collider2D::bounds gives without a physics world.
  if (!any) return {c.transform().position().xy(), {}};
  return {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace engine

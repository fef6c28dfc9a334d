// Contact pairs: Box2D's begin and end callbacks counted per collider pair, and after the
// step one enter or exit for each pair whose state differs from what its objects were last
// told, delivered to every handling component in execution order.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box2d_glue.h"
#include "engine/physics/collision2d.h"

namespace engine {

using namespace physics_glue;

// Mixes a and b unequally, so (x, y) and (y, x) usually hash apart. That is fine because SidesOf
// puts the addresses in one fixed order before a key is made.
size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& k) const {
  size_t h = std::hash<const void*>()(k.a);
  h ^= std::hash<const void*>()(k.b) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h ^ (k.trigger ? 0x51ull : 0);
}

// Box2D asks this before it makes a contact. Only the layers as last stored in `layer_` decide; a
// fixture without a collider touches nothing.
bool PhysicsWorld::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  Collider2D* ca = ColliderOf(a);
  Collider2D* cb = ColliderOf(b);
  if (ca == nullptr || cb == nullptr) return false;
  return w_.LayersCollide(ca->layer_, cb->layer_);
}

// ---- contact bookkeeping --------------------------------------------------------------------

void PhysicsWorld::MarkDirty(const PairKey& key, PairRecord& r) {
  // The flag keeps a pair from being queued again while it waits for DeliverStep, however many of
  // its contacts begin or end.
  if (r.dirty) return;
  r.dirty = true;
  dirty_.push_back(key);
}

// Gives the pair key and the fixtures in key order, or nothing when a fixture has no collider or
// both belong to the same one. OnBegin and OnEnd both go through here, so they arrive at the same
// key.
std::optional<PhysicsWorld::ContactSides> PhysicsWorld::SidesOf(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* ca = ColliderOf(fa);
  Collider2D* cb = ColliderOf(fb);
  if (ca == nullptr || cb == nullptr || ca == cb) return std::nullopt;
  // The trigger flag is part of the key, so sensor contacts and solid contacts between the same
  // two colliders are counted apart.
  bool trigger = fa->IsSensor() || fb->IsSensor();
  // Ordered by address, so either order of the two names one pair.
  bool swapped = std::less<const Collider2D*>()(cb, ca);
  if (swapped) return ContactSides{PairKey{cb, ca, trigger}, true, fb, fa};
  return ContactSides{PairKey{ca, cb, trigger}, false, fa, fb};
}

void PhysicsWorld::OnBegin(b2Contact* contact) {
  std::optional<ContactSides> sides = SidesOf(contact);
  if (!sides) return;
  const PairKey& key = sides->key;
  PairRecord& r = pairs_[key];
  // One pair can have several contacts, as when a collider has more than one fixture. Only the
  // first takes a snapshot: with two contacts the count goes 1, 2, and losing one leaves 1, so the
  // pair still touches.
  if (r.count++ == 0) {
    // A pair that ended and touches again before delivery starts afresh, without the exclusions of
    // its earlier end.
    r.excludeA = r.excludeB = false;
    ContactSnapshot s;
    // Read while the contact begins, since by delivery the collision response may have changed the
    // velocities.
    s.velocityA = FromB2(sides->fixtureA->GetBody()->GetLinearVelocity());
    s.velocityB = FromB2(sides->fixtureB->GetBody()->GetLinearVelocity());
    if (!key.trigger) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      // Box2D's normal points from its fixture A to its fixture B. With the sides swapped, (1, 0)
      // becomes (-1, 0), so the stored normal always runs from key.a to key.b.
      float sign = sides->swapped ? -1.0f : 1.0f;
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
  std::optional<ContactSides> sides = SidesOf(contact);
  if (!sides) return;
  const PairKey& key = sides->key;
  auto it = pairs_.find(key);
  // FlushDying may already have erased the pair, in which case there is nothing left to count
  // down.
  if (it == pairs_.end()) return;
  PairRecord& r = it->second;
  if (r.count > 0) --r.count;
  if (r.count == 0) {
    // A collider that was switched off or destroyed gets no exit itself; the flag is kept here
    // because `removing_` may have changed by delivery time.
    if (key.a->removing_) r.excludeA = true;
    if (key.b->removing_) r.excludeB = true;
  }
  MarkDirty(key, r);
}

// Compares each queued pair's contact count with what was last reported. A pair that began and
// ended since the last delivery yields no event, and neither does one that parted and touched
// again.
void PhysicsWorld::DeliverStep() {
  std::vector<PairKey> dirty;
  // Taken out first, so pairs marked by handlers during Deliver go into a fresh list for the next
  // delivery.
  dirty.swap(dirty_);
  std::vector<PairEvent> events;
  for (const PairKey& key : dirty) {
    auto it = pairs_.find(key);
    // A key can be stale after FlushDying, or listed twice if its pair was erased and made again;
    // the first visit clears `dirty` and the second is skipped.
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
    // Only pairs that touch now stay on record.
    if (!touching && !r.reported) pairs_.erase(it);
  }
  Deliver(events, false);
}

// Ends every pair that involves a dying collider at once, without waiting for Box2D's end
// callbacks. Only a surviving side is told, and only if it had been told of the enter.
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
  // Hash map order is arbitrary, so events are sorted by the older collider's creation index, then
  // the younger's: pair (7, 2) comes before (3, 4).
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
      // Held by Ref, because a handler that runs earlier may destroy this component.
      out.push_back({Ref<Component>(c), c->ExecutionOrder(), c->CreationIndex(), sideA});
    }
  };
  SceneObject& own = collider.gameObject();
  addObject(own);
  Body2D* body = collider.attachedBody();
  // When the body sits on the collider's own object, adding it again would call each component
  // twice.
  if (body != nullptr && &body->gameObject() != &own) addObject(body->gameObject());
}

// Asked just before each call rather than when the list is made, since an earlier handler may have
// disabled or torn down the component.
bool Receives(const Component& c, bool duringTeardown) {
  if (c.IsTornDown() || !c.IsStarted() || !c.IsActiveAndEnabled()) return false;
  return !duringTeardown || !c.IsGoingAway();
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
    // Both colliders must still exist; a handler for an earlier event may have destroyed one.
    if (a == nullptr || b == nullptr) continue;
    std::vector<Delivery> calls;
    if (ev.toA) AddReceivers(*a, true, calls);
    if (ev.toB) AddReceivers(*b, false, calls);
    // Receivers of both sides share one order, so side A does not simply go first. The stable sort
    // puts A ahead only when one component is listed for both sides.
    std::stable_sort(calls.begin(), calls.end(), [](const Delivery& x, const Delivery& y) {
      return x.order != y.order ? x.order < y.order : x.creation < y.creation;
    });
    // Filled before any handler runs, so what one handler changes does not alter what the next one
    // is shown.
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
          // The snapshot is seen from A. If A moves at (3, 0) and B rests, A is given relative
          // velocity (-3, 0) and B is given (3, 0), with opposite normals.
          col.normal = forA ? s.normal : -s.normal;
          col.relativeVelocity = forA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
          for (int i = 0; i < s.pointCount; ++i) col.contacts.push_back({s.points[i], col.normal, s.separations[i]});
        } else {
          // An exit has no snapshot: velocities are those at delivery, and the normal and contacts
          // stay empty.
          col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        }
      };
      if (ev.toA) fill(seenByA, *a, *b, true);
      if (ev.toB) fill(seenByB, *b, *a, false);
    }
    for (const Delivery& d : calls) {
      Component* c = d.target.Get();
      if (c == nullptr || !Receives(*c, duringTeardown)) continue;
      // Fetched anew for each call, as the previous handler may have destroyed the other collider.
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

}  // namespace engine

#pragma once
// The per-world side of 2D physics (a World extension): the Box2D world, the bodies and
// colliders of the scene, the step, and the contact bookkeeping behind the notifications.
// Components reach it through their World; game code goes through Body2D, the colliders and
// Physics2D.
//
// Box2D state is brought up to date lazily ("sync"): before each step, before each query
// and whenever a body is used. Notifications are worked out per collider pair: Box2D's begin
// and end callbacks only count touching contacts, and after the step each pair whose state
// differs from what its objects were last told produces one enter or exit.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"

namespace engine {

class World;
class Body2D;
class Component;
class Transform;
struct RaycastHit2D;

class PhysicsWorld {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  explicit PhysicsWorld(World& owner);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Of(const World& world);
  static PhysicsWorld* Current();

  void Register(Body2D& body);
  void Register(Collider2D& collider);

  void Sync();
  // The body's settings, switch and transform; with `withColliders` its colliders' shapes too
  // (what its centre of mass and turning depend on).
  void SyncBody(Body2D& body, bool withColliders = true);
  void SyncCollider(Collider2D& collider);
  // Brings one collider and the body it hangs on up to date, for questions about that
  // collider alone (game code asks them of a few colliders every frame; a whole sync each
  // time showed in the frame's profile).
  void SyncAlone(Collider2D& collider);
  // The nearest Body2D on the collider's object or above it.
  Body2D* AttachedBody(Collider2D& collider);
  // One physics step: sync, Box2D, poses back to transforms, notifications.
  void Simulate();

  // Starts from the project's ignored pairs (read at first use, once the assets root is set).
  bool LayersCollide(int a, int b);
  void SetLayersCollide(int a, int b, bool collide);
  void SetCollisionMatrix(const std::array<uint32_t, 32>& matrix);

  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask);
  std::vector<Collider2D*> OverlapPoint(Vec2 point, int layerMask);
  std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius, int layerMask);
  bool ColliderContains(Collider2D& collider, Vec2 point);
  Bounds2D ColliderBounds(Collider2D& collider);

  b2World& box2d() { return world_; }

 private:
  struct PairKey {
    Collider2D* a;  // the lower address of the two
    Collider2D* b;
    bool trigger;
    bool operator==(const PairKey&) const = default;
  };
  // A Box2D contact as one of our pairs: its key, its fixtures in key order, and whether
  // Box2D had them the other way round.
  struct ContactSides {
    PairKey key;
    bool swapped;
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& k) const;
  };
  // A pair's first contact, seen from collider a.
  struct ContactSnapshot {
    Vec2 normal;  // from a towards b
    int pointCount = 0;
    Vec2 points[b2_maxManifoldPoints];
    float separations[b2_maxManifoldPoints] = {};
    Vec2 velocityA, velocityB;
  };
  struct PairRecord {
    int count = 0;          // touching Box2D contacts between the two colliders
    bool reported = false;  // the objects were last told "enter"
    bool dirty = false;     // listed in dirty_
    bool excludeA = false;  // a was switched off or destroyed: its side hears no exit
    bool excludeB = false;
    ContactSnapshot snapshot;
  };
  struct PairEvent {
    bool enter;
    bool trigger;
    Ref<Collider2D> a, b;
    bool toA, toB;
    ContactSnapshot snapshot;
  };
  class Listener : public b2ContactListener {
   public:
    explicit Listener(PhysicsWorld& w) : w_(w) {}
    void BeginContact(b2Contact* contact) override { w_.OnBegin(contact); }
    void EndContact(b2Contact* contact) override { w_.OnEnd(contact); }

   private:
    PhysicsWorld& w_;
  };
  class Filter : public b2ContactFilter {
   public:
    explicit Filter(PhysicsWorld& w) : w_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

   private:
    PhysicsWorld& w_;
  };

  // None for a contact of a collider with itself or with a fixture that is not ours.
  static std::optional<ContactSides> SidesOf(b2Contact* contact);
  void OnTeardown(Object& o);
  void TearDownBody(Body2D& body);
  void OnBegin(b2Contact* contact);
  void OnEnd(b2Contact* contact);
  void MarkDirty(const PairKey& key, PairRecord& r);

  // A setting as Box2D can take it, reporting an unusable one once.
  static float Usable(Body2D& b, float value, float fallback, bool positive, uint32_t bit, const char* name);
  void SyncCollider(Collider2D& collider, bool active);
  void EnsureBody(Body2D& body);
  void SyncBodyState(Body2D& body);
  void ApplyMass(Body2D& body);
  void Teleport(Body2D& body);
  void RemoveShapes(Collider2D& c, bool removing);
  void DropOwnStatic(Collider2D& c);
  void BuildShapes(Collider2D& c, b2Body* host, const Transform& frame, uint64_t chainVersion, Vec2 scale);
  void WakeTouching(b2Body* body);
  void WakeOverlapping(b2Body* body);
  void Refilter();
  void EnsureMatrix();

  void PrepareMoves();
  void FinishMoves();
  void WriteBack();
  void DeliverStep();
  void FlushDying(const std::vector<Collider2D*>& dying);
  void Deliver(std::vector<PairEvent>& events, bool duringTeardown);

  World& owner_;
  Listener listener_;
  Filter filter_;
  b2World world_;
  std::vector<Body2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::unordered_map<PairKey, PairRecord, PairKeyHash> pairs_;
  std::vector<PairKey> dirty_;
  std::array<uint32_t, 32> collides_{};  // bit b of entry a: layers a and b collide
  bool matrixReady_ = false;
  std::vector<ColliderShape> scratch_;
  std::vector<char> activeScratch_;
  std::vector<Body2D*> writtenScratch_;
  // Moves on whenever a body joins or leaves, so colliders look their body up again.
  uint64_t bodyEpoch_ = 1;
};

}  // namespace engine

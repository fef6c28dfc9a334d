/*
 * Static front for the current world's physics: each call looks up the current PhysicsWorld and
 * forwards to it. With no such world, setters do nothing and queries return an empty result, so
 * callers need no check of their own.
 */
#include "engine/physics/physics2d.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Valid layers are 0 to 31; kAllLayers (-1) is a mask and fails here.
bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error("IgnoreLayerCollision: layers must be 0 to 31 (got " + std::to_string(layerA) + " and " +
               std::to_string(layerB) + ")");
    return;
  }
  // The world stores whether layers collide, the opposite of `ignore`, hence the negation here and
  // in the getter.
  if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  // A bad layer reads as not ignored and, unlike in the setter, logs nothing.
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  PhysicsWorld* pw = PhysicsWorld::Current();
  return pw != nullptr && !pw->LayersCollide(layerA, layerB);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  PhysicsWorld* pw = PhysicsWorld::Current();
  return pw ? pw->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
  PhysicsWorld* pw = PhysicsWorld::Current();
  if (!pw) return nullptr;
  auto all = pw->OverlapPoint(point, layerMask);
  // The list is in creation order, so this is the oldest collider on the point, not the nearest or
  // topmost.
  return all.empty() ? nullptr : all.front();
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, int layerMask) {
  auto all = OverlapCircleAll(center, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, int layerMask) {
  PhysicsWorld* pw = PhysicsWorld::Current();
  return pw ? pw->OverlapCircle(center, radius, layerMask) : std::vector<Collider2D*>{};
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->Sync();
}

}  // namespace engine

#pragma once
// World-wide 2D physics services of the current world: layer collision rules, ray casts and
// overlap queries. Queries see the scene as it stands (transform writes since the last step
// included). Layer names and masks come from the project settings (engine/data/layer_mask.h);
// a world starts with the project's ignored layer pairs.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider2D;
class Body2D;

inline constexpr int kLayerCount = 32;
inline constexpr int kAllLayers = -1;  // a layer mask with every layer in it

struct RaycastHit2D {
  Ref<Collider2D> collider;  // null when nothing was hit
  Ref<Body2D> body;          // the hit collider's body, if it has one
  Vec2 point;
  Vec2 normal;
  float distance = 0;  // from the ray's origin
  float fraction = 0;  // of the distance asked for
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  // Whether contacts between two layers are ignored, for the current world. Settable at any
  // time; contacts that already exist between the layers end at the next step.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // The closest solid (non-trigger) collider on a layer in `layerMask` along the ray. A zero
  // distance or direction hits nothing.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              int layerMask = kAllLayers);
  // Colliders (triggers included) containing a point or touching a circle, in creation order.
  static Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = kAllLayers);

  // Pushes transform writes and collider changes to Box2D now (every step and query does it
  // anyway).
  static void SyncTransforms();
};

}  // namespace engine

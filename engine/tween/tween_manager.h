#pragma once
// The running tweens of one World, updated in creation order in the frame's tween phase
// (so when two tweens write one value, the one made later wins). Game time tweens take the
// frame's game time delta, unscaled ones its real time delta. A tween made during a frame,
// up to and including the tween phase, gets its first update in that same phase with no
// time passed: it reads its start values and writes its start, so its clock agrees with
// the frame clock that routines wait on.

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween_core.h"
#include "engine/tween/tween_key.h"

namespace engine {

class World;

class TweenManager {
 public:
  // The current World's list, or null when there is no World.
  static TweenManager* Current();
  static TweenManager* Of(const World& world);

  void Add(std::shared_ptr<TweenCore> tween);
  void Update(float dt, float unscaledDt);

  // Every top-level tween whose target or id is `key`; returns how many were hit.
  int Kill(const TweenKey& key, bool complete);
  int Complete(const TweenKey& key, bool withCallbacks);
  // Top-level tweens still alive (sequences count once).
  int ActiveCount() const;

 private:
  // Calls `act` on every live top-level tween whose target or id is `key`; returns how many.
  int ForEachTopLevel(const TweenKey& key, const std::function<void(TweenCore&)>& act);
  std::vector<std::shared_ptr<TweenCore>> tweens_;  // creation order
};

}  // namespace engine

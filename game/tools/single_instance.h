#pragma once
// The managers that keep one live instance behind a static (the hub, the score keeper, the
// sound player, the music filter, the wallet) all wake the same way: the first one registers
// itself, a later copy destroys its own object while the first is alive. A registered
// instance whose object has gone counts as absent, so the copy in a reloaded scene takes over.

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

// Call from Wake. Returns true when `self` is now the instance; false when a live one was
// already registered, in which case `self`'s object is on its way out and the caller must
// do nothing more (no registration, no subscription).
template <typename T>
bool ClaimSingleInstance(engine::Ref<T>& instance, T& self) {
  if (instance && instance.Get() != &self) {
    engine::Destroy(&self.gameObject());
    return false;
  }
  instance = &self;
  return true;
}

}  // namespace game

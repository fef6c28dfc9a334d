/*
 * Puts the animator's current frame into the sprite renderer beside it, and registers the state
 * and controller types with their fields so that data files can fill them.
 */
#include "engine/anim/animator.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

// The frame shows on the object's sprite renderer; a state without frames leaves it as it is.
void Animator::ApplySprite() {
  std::shared_ptr<Sprite> frame = currentSprite();
  if (!frame) return;
  // An object without a sprite renderer still runs its states and events; only the picture is
  // missing.
  if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = std::move(frame);
}

// A field added to either type must be listed here too before data can set it.
ENGINE_REGISTER(AnimatorStates) {
  RegisterRecord<AnimatorState>("AnimatorState")
      .Field("name", &AnimatorState::name)
      .Field("frames", &AnimatorState::frames)
      .Field("frameRate", &AnimatorState::frameRate)
      .Field("loop", &AnimatorState::loop)
      .Field("events", &AnimatorState::events);
  RegisterAsset<AnimatorController>("AnimatorController")
      .Field("parameters", &AnimatorController::parameters)
      .Field("states", &AnimatorController::states)
      .Field("transitions", &AnimatorController::transitions)
      .Field("defaultState", &AnimatorController::defaultState);
}

}  // namespace engine

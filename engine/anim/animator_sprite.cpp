#include "engine/anim/animator.h"
#include "engine/core/register.h"

namespace engine {

// Showing the frame on the object's sprite renderer comes with the renderer.
void Animator::ApplySprite() {}

ENGINE_REGISTER(AnimatorStates) {
  RegisterRecord<AnimatorState>("AnimatorState")
      .Field("name", &AnimatorState::name)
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

/*
 * Registers the joystick's press and release listener lists under their names, making both
 * available as fields of the component.
 */
#include "game/objects/joystick_release_listeners.h"

#include "engine/data/register.h"

namespace game {

ENGINE_REGISTER(JoystickReleaseListeners) {
  engine::RegisterComponent<JoystickReleaseListeners>("JoystickReleaseListeners")
      .Field("onPointerDown", &JoystickReleaseListeners::onPointerDown)
      .Field("onPointerUp", &JoystickReleaseListeners::onPointerUp);
}

}  // namespace game

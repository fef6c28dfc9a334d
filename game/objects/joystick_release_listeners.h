#pragma once
// Sits next to the throw joystick and tells whoever listens when a finger goes down on it and
// when that finger goes up: the throw starts and ends its drag on these.

#include "engine/core/component.h"
#include "engine/data/listeners.h"
#include "engine/ui/event_handlers.h"

namespace game {

class JoystickReleaseListeners : public engine::Component,
                                 public engine::ui::IPointerDownHandler,
                                 public engine::ui::IPointerUpHandler {
 public:
  static constexpr std::string_view kTypeName = "JoystickReleaseListeners";

  engine::Listeners<> onPointerDown;
  engine::Listeners<> onPointerUp;

  void OnPointerDown(engine::ui::PointerEventData&) override { onPointerDown.Invoke(); }
  void OnPointerUp(engine::ui::PointerEventData&) override { onPointerUp.Invoke(); }
};

}  // namespace game

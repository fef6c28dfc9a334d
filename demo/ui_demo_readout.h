#pragma once
// The UI demo scene's line at the very top of the screen: the two joysticks' outputs, drawn
// as an immediate-mode label, so both sticks can be tried in the window.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/gui.h"

namespace engine::ui {
class Joystick;
}  // namespace demo

namespace demo {

class UiDemoReadout : public engine::Component, public engine::ui::IGuiDrawer {
 public:
  static constexpr std::string_view kTypeName = "UiDemoReadout";

  engine::Ref<engine::ui::Joystick> moveStick;
  engine::Ref<engine::ui::Joystick> aimStick;
  engine::Color color = engine::Color::Black();

  // "Move 0.00, 0.00   Aim 0.00, 0.00" (a missing stick reads 0).
  std::string Line() const;
  void OnGui() override;
};

}  // namespace demo

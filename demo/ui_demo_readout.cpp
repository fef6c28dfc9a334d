/*
 * Formats both joysticks' directions into one line, draws it in immediate mode and registers the
 * component's fields for scene data.
 */
#include "demo/ui_demo_readout.h"

#include "engine/core/text.h"
#include "engine/data/register.h"
#include "engine/display/display.h"
#include "engine/ui/joystick.h"

namespace demo {

using namespace engine;
using namespace engine::ui;

std::string UiDemoReadout::Line() const {
  Vec2 move = moveStick ? moveStick->Direction() : Vec2{};
  Vec2 aim = aimStick ? aimStick->Direction() : Vec2{};
  return text::Format("Move {0:F2}, {1:F2}   Aim {2:F2}, {3:F2}", move.x, move.y, aim.x, aim.y);
}

void UiDemoReadout::OnGui() {
  int w = Display::screenWidth(), h = Display::screenHeight();
  // Sizes follow the screen height in whole pixels: at 960 high the label starts 4 from the top,
  // is 24 tall and uses font size 16.
  Gui::Label({0, static_cast<float>(h / 200), static_cast<float>(w), static_cast<float>(h / 40)}, Line(),
             GuiStyle{h / 60, color, TextAnchor::UpperCenter});
}

ENGINE_REGISTER(UiDemoReadout) {
  RegisterComponent<UiDemoReadout>("UiDemoReadout")
      .Field("moveStick", &UiDemoReadout::moveStick)
      .Field("aimStick", &UiDemoReadout::aimStick)
      .Field("color", &UiDemoReadout::color);
}

}  // namespace demo

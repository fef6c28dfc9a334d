#pragma once
// The immediate-mode GUI. A component that implements IGuiDrawer gets OnGui() once in every
// drawn frame, in the GUI step that follows every canvas (so what it draws lies on top of
// everything), live and enabled ones only, in scene order. Inside OnGui it draws with Gui's
// calls, which take rectangles in screen pixels from the top-left corner (x to the right,
// y downwards). Called anywhere else they draw nothing and log an error once.
//
//   void OnGui() override {
//     int h = Display::screenHeight();
//     Gui::Label({10, 10, 300, h * 2 / 100}, "60 FPS", GuiStyle{h * 2 / 50, Color::White()});
//   }

#include <memory>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/render_device.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect.h"

namespace engine {
class World;
}  // namespace engine

namespace engine::ui {

class Font;

struct GuiStyle {
  GuiStyle() = default;
  explicit GuiStyle(int size, Color textColor = Color::Black(), TextAnchor anchor = TextAnchor::UpperLeft)
      : fontSize(size), color(textColor), alignment(anchor) {}

  int fontSize = 14;  // pixels
  Color color = Color::Black();
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Off: lines break only at line breaks and may run past the rectangle (nothing is cut).
  bool wordWrap = false;
  std::shared_ptr<Font> font;  // null: the default UI face
};

class IGuiDrawer {
 public:
  virtual ~IGuiDrawer() = default;
  virtual void OnGui() = 0;
};

class Gui {
 public:
  // Text laid out in the rectangle by the style's alignment.
  static void Label(const Rect& pixelsFromTopLeft, std::string_view text, const GuiStyle& style = {});

  // The same label drawn straight onto a device whose view is the screen in pixels, for the
  // platform's own layers drawn after the GUI step.
  static void DrawLabel(RenderDevice& device, PixelSize screen, const Rect& pixelsFromTopLeft, std::string_view text,
                        const GuiStyle& style = {});

  // Whether a GUI step is running, so Gui's calls draw.
  static bool IsDrawing();
  // One world's GUI step (the render system runs it after the canvases).
  static void RunStep(World& world, RenderDevice& device, PixelSize screen);
};

}  // namespace engine::ui

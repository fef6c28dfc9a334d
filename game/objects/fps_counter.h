#pragma once
// An on-screen frame rate in the top-left corner, drawn by the immediate-mode GUI from a
// smoothed frame time. Before the first frame is measured it draws nothing.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/gui.h"

namespace game {

class FPSCounter : public engine::Component, public engine::ui::IGuiDrawer {
 public:
  static constexpr std::string_view kTypeName = "FPSCounter";

  float deltaTime = 0.0f;  // seconds, smoothed

  void Update() override;
  void OnGui() override;

  // The label for a smoothed frame time: "60 FPS"; empty while nothing has been measured.
  static std::string Text(float deltaTime);
  // The same label written over `out`, which keeps its storage: the counter draws every
  // frame, and a label built anew each time would cost the frame a heap allocation.
  static void WriteText(float deltaTime, std::string& out);
  // Where the label goes and how it looks on a screen of this size.
  static engine::ui::Rect LabelRect(int screenWidth, int screenHeight);
  static engine::ui::GuiStyle Style(int screenHeight);

 private:
  std::string shown_;
};

}  // namespace game

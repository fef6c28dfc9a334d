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
  // Where the label goes and how it looks on a screen of this size.
  static engine::ui::Rect LabelRect(int screenWidth, int screenHeight);
  static engine::ui::GuiStyle Style(int screenHeight);
};

}  // namespace game

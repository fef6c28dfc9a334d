#include "game/objects/fps_counter.h"

#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/data/register.h"
#include "engine/display/display.h"

namespace game {

void FPSCounter::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSCounter::Text(float dt) {
  if (!(dt > 0.0f)) return "";
  return engine::text::F(1.0 / static_cast<double>(dt), 0) + " FPS";
}

engine::ui::Rect FPSCounter::LabelRect(int screenWidth, int screenHeight) {
  return {10.0f, 10.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight * 2 / 100)};
}

engine::ui::GuiStyle FPSCounter::Style(int screenHeight) {
  return engine::ui::GuiStyle(screenHeight * 2 / 50, engine::Color::White(), engine::ui::TextAnchor::UpperLeft);
}

void FPSCounter::OnGui() {
  std::string text = Text(deltaTime);
  if (text.empty()) return;
  const int w = engine::Display::screenWidth(), h = engine::Display::screenHeight();
  engine::ui::Gui::Label(LabelRect(w, h), text, Style(h));
}

ENGINE_REGISTER(FPSCounter) {
  engine::RegisterComponent<FPSCounter>("FPSCounter").Field("deltaTime", &FPSCounter::deltaTime);
}

}  // namespace game

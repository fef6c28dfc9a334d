/*
 * Turns frame times into an on-screen rate: Update keeps a running average in deltaTime, and OnGui
 * writes it into shown_ and draws that text. The time is unscaled, so slowing or pausing game time
 * does not change the reading.
 */
#include "game/objects/fps_counter.h"

#include <charconv>
#include <cmath>

#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/data/register.h"
#include "engine/display/display.h"

namespace game {

// Each frame moves the average a tenth of the way to the newest time: from 0.020 s, a frame of
// 0.030 s gives 0.021 s.
void FPSCounter::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSCounter::Text(float dt) {
  std::string out;
  WriteText(dt, out);
  return out;
}

void FPSCounter::WriteText(float dt, std::string& out) {
  out.clear();
  // Written as a negated test so that NaN also leaves the label empty.
  if (!(dt > 0.0f)) return;
  const double rate = 1.0 / static_cast<double>(dt);
  // Rounding half away from zero on the exact value is what F(rate, 0) does; below 2^53 it
  // is exact in a double, so the digits match without F's arbitrary-precision arithmetic.
  if (rate < 9007199254740992.0) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(std::round(rate))).ptr;
    out.append(digits, end);
  } else {
    out = engine::text::F(rate, 0);
  }
  out += " FPS";
}

engine::ui::Rect FPSCounter::LabelRect(int screenWidth, int screenHeight) {
  // Integer arithmetic drops the fraction: a screen height of 1080 gives a label height of 21.
  return {10.0f, 10.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight * 2 / 100)};
}

engine::ui::GuiStyle FPSCounter::Style(int screenHeight) {
  return engine::ui::GuiStyle(screenHeight * 2 / 50, engine::Color::White(), engine::ui::TextAnchor::UpperLeft);
}

void FPSCounter::OnGui() {
  WriteText(deltaTime, shown_);
  if (shown_.empty()) return;
  const int w = engine::Display::screenWidth(), h = engine::Display::screenHeight();
  engine::ui::Gui::Label(LabelRect(w, h), shown_, Style(h));
}

ENGINE_REGISTER(FPSCounter) {
  engine::RegisterComponent<FPSCounter>("FPSCounter").Field("deltaTime", &FPSCounter::deltaTime);
}

}  // namespace game

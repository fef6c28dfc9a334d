/*
 * Stores a description of the screen and the frame pacing settings in one static state, which the
 * setters write and the getters read. Setters clamp sizes, insets and the vertical sync count, so
 * readers need not check them again; the frame rate and the mode list are stored as given.
 */
#include "engine/display/display.h"

#include <algorithm>

namespace engine {

namespace {
struct State {
  int width = 540;
  int height = 960;
  std::vector<DisplayMode> modes{DisplayMode{540, 960, RefreshRate{60, 1}}};
  float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  int targetFrameRate = -1;
  int vSyncCount = 1;
  bool runInBackground = true;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

int Display::screenWidth() { return S().width; }
int Display::screenHeight() { return S().height; }

ScreenRect Display::safeArea() {
  const State& s = S();
  // Insets larger than the screen give a size of 0, not a negative one. On 540 x 960 with a top
  // inset of 40 and a bottom one of 20, the result is y 20 and height 900.
  float w = std::max(0.0f, static_cast<float>(s.width) - s.insetLeft - s.insetRight);
  float h = std::max(0.0f, static_cast<float>(s.height) - s.insetTop - s.insetBottom);
  return {s.insetLeft, s.insetBottom, w, h};
}

const std::vector<DisplayMode>& Display::displayModes() { return S().modes; }
int Display::targetFrameRate() { return S().targetFrameRate; }
void Display::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
int Display::vSyncCount() { return S().vSyncCount; }
void Display::SetVSyncCount(int count) { S().vSyncCount = std::max(0, count); }
bool Display::runInBackground() { return S().runInBackground; }
void Display::SetRunInBackground(bool on) { S().runInBackground = on; }
void Display::SetScreenSize(int width, int height) {
  // At least one pixel, so that dividing by the width or height stays defined.
  S().width = std::max(1, width);
  S().height = std::max(1, height);
}
void Display::SetDisplayModes(std::vector<DisplayMode> modes) { S().modes = std::move(modes); }
void Display::SetSafeAreaInsets(float left, float top, float right, float bottom) {
  State& s = S();
  s.insetLeft = std::max(0.0f, left);
  s.insetTop = std::max(0.0f, top);
  s.insetRight = std::max(0.0f, right);
  s.insetBottom = std::max(0.0f, bottom);
}
void Display::Reset() { S() = State{}; }

}  // namespace engine

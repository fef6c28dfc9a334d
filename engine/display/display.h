#pragma once
// What the game may ask of the screen: its size, its safe area, the display modes with their
// refresh rates, the target frame rate and vertical sync, and whether frames run without
// focus. The platform fills these in; tests inject them.

#include <cstdint>
#include <vector>

namespace engine {

struct RefreshRate {
  uint32_t numerator = 60;
  uint32_t denominator = 1;
  double value() const { return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator; }
};

struct DisplayMode {
  int width = 0;
  int height = 0;
  RefreshRate refreshRate;
};

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels; x, y the lower-left corner
};

class Display {
 public:
  static int screenWidth();
  static int screenHeight();
  // The part of the screen not covered by notches and rounded corners.
  static ScreenRect safeArea();
  static const std::vector<DisplayMode>& displayModes();

  // -1: the platform's default pace.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  // 0: off; 1: every vertical blank.
  static int vSyncCount();
  static void SetVSyncCount(int count);
  static bool runInBackground();
  static void SetRunInBackground(bool on);

  // The platform (or a test) describes the screen.
  static void SetScreenSize(int width, int height);
  static void SetDisplayModes(std::vector<DisplayMode> modes);
  // Insets in pixels from each edge: a desktop simulates a phone's notch with them.
  static void SetSafeAreaInsets(float left, float top, float right, float bottom);
  static void Reset();
};

}  // namespace engine

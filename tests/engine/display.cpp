/*
 * Checks the process-wide display settings: the safe area worked out from screen size and insets,
 * the list of display modes, and the frame pacing values. The state is static, so each test resets
 * it at both ends.
 */
#include <gtest/gtest.h>

#include "engine/display/display.h"

using engine::Display;

TEST(Display, SafeAreaFromInsets) {
  Display::Reset();
  Display::SetScreenSize(1080, 1920);
  EXPECT_FLOAT_EQ(Display::safeArea().width, 1080);
  // The insets go left, top, right, bottom: width is 1080 - 10 - 20 = 1050 and height 1920 - 90 -
  // 40 = 1790.
  Display::SetSafeAreaInsets(10, 90, 20, 40);
  auto a = Display::safeArea();
  EXPECT_FLOAT_EQ(a.x, 10);
  EXPECT_FLOAT_EQ(a.y, 40);  // bottom inset: the safe area starts above it
  EXPECT_FLOAT_EQ(a.width, 1050);
  EXPECT_FLOAT_EQ(a.height, 1790);
  // Insets larger than the screen leave an empty area, never a negative one.
  Display::SetSafeAreaInsets(2000, 0, 0, 0);
  EXPECT_FLOAT_EQ(Display::safeArea().width, 0);
  Display::Reset();
}

TEST(Display, ModesAndPacing) {
  Display::Reset();
  Display::SetDisplayModes({{1080, 1920, {60000, 1001}}, {1080, 1920, {120, 1}}});
  ASSERT_EQ(Display::displayModes().size(), 2u);
  EXPECT_NEAR(Display::displayModes()[0].refreshRate.value(), 59.94, 0.001);
  // A zero denominator reads as 0 instead of dividing.
  EXPECT_EQ((engine::RefreshRate{1, 0}).value(), 0.0);
  Display::SetVSyncCount(0);
  Display::SetTargetFrameRate(120);
  EXPECT_EQ(Display::vSyncCount(), 0);
  EXPECT_EQ(Display::targetFrameRate(), 120);
  Display::Reset();
  EXPECT_EQ(Display::targetFrameRate(), -1);
}

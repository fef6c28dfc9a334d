#pragma once
// Where the advertising service's ads lie on the screen, how they are drawn and which presses
// they take. Sizes are in units of a 360-unit-wide screen, so an ad looks the same on every
// phone: the standard banner is 320 × 50 units, centred on the bottom (or top) edge of the
// safe area; an overlay covers the whole screen, its "×" in the safe area's top-right corner.

#include "engine/ads/service.h"
#include "engine/display/display.h"
#include "engine/render/render_device.h"

namespace engine::ads {

class AdScreen {
 public:
  static constexpr float kScreenUnits = 360.0f;
  static constexpr float kBannerWidth = 320.0f;
  static constexpr float kBannerHeight = 50.0f;
  static constexpr float kCloseSize = 44.0f;
  static constexpr float kCloseMargin = 12.0f;

  // Pixels per unit on a screen this many pixels wide.
  static float Unit(int screenWidth);
  static ScreenRect BannerRect(BannerPosition position, int screenWidth, const ScreenRect& safeArea);
  static ScreenRect CloseButtonRect(int screenWidth, const ScreenRect& safeArea);

  // Draws what the service shows onto a device whose view is the screen in pixels.
  static void Draw(const Service& service, RenderDevice& device, PixelSize screen);
  // Whether a press at this point belongs to the ads: every press while an overlay shows,
  // and a press on the banner.
  static bool TakesPress(const Service& service, Vec2 point);
  // A press the ads took has ended: a tap on the "×" closes the overlay.
  static void OnTakenRelease(Service& service, Vec2 pressedAt, Vec2 releasedAt);
};

}  // namespace engine::ads

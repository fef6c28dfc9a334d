/*
 * Draws the test ads straight onto the render device and decides which presses they take. Drawing
 * and hit testing read the same Service state and share the same rectangle functions, so what is
 * touched matches what is seen as long as both use the same screen width and safe area. Rectangles
 * are in pixels from the bottom-left, scaled by screen width. TakesPress claims a press first;
 * OnTakenRelease then acts on its release.
 */
#include "engine/ads/ad_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/gui.h"

namespace engine::ads {

namespace {

bool Contains(const ScreenRect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// A plain quad over a rectangle of screen pixels (from the bottom-left).
SpriteDraw Plate(const ScreenRect& r, Color color) {
  SpriteDraw d;
  d.corners[0] = {r.x, r.y};
  d.corners[1] = {r.x + r.width, r.y};
  d.corners[2] = {r.x + r.width, r.y + r.height};
  d.corners[3] = {r.x, r.y + r.height};
  d.color = color;
  return d;
}

ScreenRect Inset(const ScreenRect& r, float by) {
  // Clamped at zero, so a rectangle thinner than twice the inset gives an empty one and not a
  // negative size.
  return {r.x + by, r.y + by, std::max(0.0f, r.width - 2 * by), std::max(0.0f, r.height - 2 * by)};
}

// Text centred in a rectangle of screen pixels (from the bottom-left).
void Label(RenderDevice& device, PixelSize screen, const ScreenRect& r, const std::string& text, float size, Color color) {
  ui::GuiStyle style(std::max(1, static_cast<int>(std::lround(size))), color, ui::TextAnchor::MiddleCenter);
  // Gui measures from the top, so y is flipped: on a screen 960 high, a rectangle at y 900 and 40
  // tall starts 20 from the top.
  ui::Rect fromTop{r.x, static_cast<float>(screen.height) - r.y - r.height, r.width, r.height};
  ui::Gui::DrawLabel(device, screen, fromTop, text, style);
}

const Color kInk{0.13f, 0.13f, 0.16f, 1.0f};
const Color kPaper{0.97f, 0.97f, 0.94f, 1.0f};
const Color kDim{0.05f, 0.05f, 0.08f, 0.96f};

void DrawCloseButton(RenderDevice& device, PixelSize screen, const ScreenRect& r, float unit) {
  SpriteDraw plate[] = {Plate(r, kPaper), Plate(Inset(r, 2 * unit), kInk)};
  device.DrawSprites(plate);
  Label(device, screen, r, "\u00d7", 30 * unit, kPaper);
}

}  // namespace

// Pixels per layout unit. A width below 1 counts as 1, which keeps the scale above zero.
float AdScreen::Unit(int screenWidth) { return static_cast<float>(std::max(screenWidth, 1)) / kScreenUnits; }

ScreenRect AdScreen::BannerRect(BannerPosition position, int screenWidth, const ScreenRect& safe) {
  float u = Unit(screenWidth);
  float w = kBannerWidth * u, h = kBannerHeight * u;
  // The banner sits against the safe area's lower or upper edge, so y is the rectangle's bottom in
  // both cases.
  float y = position == BannerPosition::Bottom ? safe.y : safe.y + safe.height - h;
  return {safe.x + (safe.width - w) / 2, y, w, h};
}

ScreenRect AdScreen::CloseButtonRect(int screenWidth, const ScreenRect& safe) {
  float u = Unit(screenWidth);
  float size = kCloseSize * u, margin = kCloseMargin * u;
  return {safe.x + safe.width - margin - size, safe.y + safe.height - margin - size, size, size};
}

void AdScreen::Draw(const Service& service, RenderDevice& device, PixelSize screen) {
  if (screen.width <= 0 || screen.height <= 0) return;
  const ScreenRect safe = Display::safeArea();
  const float u = Unit(screen.width);
  if (std::optional<BannerPosition> at = service.bannerPosition()) {
    ScreenRect r = BannerRect(*at, screen.width, safe);
    SpriteDraw plate[] = {Plate(r, kInk), Plate(Inset(r, 2 * u), kPaper)};
    device.DrawSprites(plate);
    Label(device, screen, r, "Test banner", 20 * u, kInk);
  }
  // The banner is already drawn by now, so an overlay's dim plate covers it.
  if (service.overlay() == Overlay::None) return;
  ScreenRect full{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
  SpriteDraw dim[] = {Plate(full, kDim)};
  device.DrawSprites(dim);
  std::string text = "Test interstitial";
  if (service.overlay() == Overlay::RewardedVideo) {
    double left = service.VideoTimeLeft();
    // Rounded up, so 4.2 seconds left reads 5 and the countdown does not show 0 before the reward
    // is earned.
    text = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) : "Reward earned";
  }
  Label(device, screen, safe, text, 32 * u, kPaper);
  DrawCloseButton(device, screen, CloseButtonRect(screen.width, safe), u);
}

bool AdScreen::TakesPress(const Service& service, Vec2 point) {
  // An overlay takes every press on the screen, not just those on its button, so nothing beneath
  // it reacts.
  if (service.overlay() != Overlay::None) return true;
  std::optional<BannerPosition> at = service.bannerPosition();
  return at && Contains(BannerRect(*at, Display::screenWidth(), Display::safeArea()), point);
}

void AdScreen::OnTakenRelease(Service& service, Vec2 pressedAt, Vec2 releasedAt) {
  if (service.overlay() == Overlay::None) return;
  ScreenRect close = CloseButtonRect(Display::screenWidth(), Display::safeArea());
  // Both ends of the press must be on the button, so sliding off it before letting go leaves the
  // overlay open.
  if (Contains(close, pressedAt) && Contains(close, releasedAt)) service.CloseOverlay();
}

}  // namespace engine::ads

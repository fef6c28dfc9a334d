/*
 * Turns one pointer's position over a background into a stick value no longer than 1. A press
 * claims the pointer, its drags go through Track, and lifting it or disabling the stick ends in
 * Release. Track stores input_, moves the handle and then calls AfterTrack, where the dynamic
 * stick pulls its background along. Horizontal and Vertical read input_ and snap it on request.
 */
#include "engine/ui/joystick.h"

#include <cmath>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

namespace {
constexpr float kSnapDegrees = 22.5f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

// False for a rectangle without area, which keeps callers from dividing by zero or moving by
// nothing.
bool Joystick::Radius(Vec2& radius) const {
  const RectTransform& bg = *background;
  Rect r = RectLayout::GetRect(bg);
  radius = {r.width * 0.5f, r.height * 0.5f};
  return radius.x > 0.0f && radius.y > 0.0f;
}

void Joystick::Track(Vec2 screenPoint) {
  // A missing background is the scene's fault: dereferencing it logs where.
  const RectTransform& bg = *background;
  Vec2 radius, local;
  if (!Radius(radius) || !RectTransformUtility::ScreenPointToLocalPointInRectangle(bg, screenPoint, local)) return;
  // The pivot is the local origin and need not be the centre. With radius 100, a point 150 right
  // of the centre gives offset 1.5, input 1 and the handle at 100 times handleRange.
  Vec2 centre = RectLayout::GetRect(bg).center();
  Vec2 offset{(local.x - centre.x) / radius.x, (local.y - centre.y) / radius.y};
  // Dropped before the length is taken, so dead zone and limit judge only the axis in use.
  if (axisOptions == AxisOptions::Horizontal) offset.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) offset.x = 0.0f;
  float m = offset.Magnitude();
  // The dead zone cuts without rescaling: at 0.2, a length of 0.19 gives 0 and 0.3 stays 0.3.
  if (m <= deadZone)
    input_ = {};
  else
    input_ = m > 1.0f ? offset / m : offset;
  if (RectTransform* h = handle.Get())
    h->SetAnchoredPosition({input_.x * radius.x * handleRange, input_.y * radius.y * handleRange});
  AfterTrack(offset);
}

// Safe to call on an idle stick: onRelease fires only if a pointer held it, and by then input and
// pointer are cleared.
void Joystick::Release() {
  bool wasPressed = pointerId_.has_value();
  input_ = {};
  pointerId_.reset();
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition({0.0f, 0.0f});
  if (wasPressed) onRelease.Invoke();
}

// Snaps to -1, 0 or 1. With both axes in use, 10 degrees from horizontal gives x only, 30 gives
// both and 80 gives y only.
float Joystick::Snapped(float value, bool isHorizontal) const {
  if (value == 0.0f || !(isHorizontal ? snapX : snapY)) return value;
  float sign = value > 0.0f ? 1.0f : -1.0f;
  if (axisOptions != AxisOptions::Both) return sign;
  // 0 along x, 90 along y.
  float angle = std::atan2(std::fabs(input_.y), std::fabs(input_.x)) * kRadToDeg;
  if (isHorizontal) return angle < 90.0f - kSnapDegrees ? sign : 0.0f;
  return angle > kSnapDegrees ? sign : 0.0f;
}

float Joystick::Horizontal() const { return Snapped(input_.x, true); }
float Joystick::Vertical() const { return Snapped(input_.y, false); }

void Joystick::OnPointerDown(PointerEventData& data) {
  if (pointerId_ || data.button != PointerButton::Left) return;
  // Tracks before onPress, so listeners can already read the stick's value.
  Track(data.position);
  pointerId_ = data.pointerId;
  onPress.Invoke();
}

void Joystick::OnInitializePotentialDrag(PointerEventData& data) {
  // The stick answers the smallest move, not only once a drag has begun.
  if (IsDriving(data)) data.useDragThreshold = false;
}

void Joystick::OnDrag(PointerEventData& data) {
  if (IsDriving(data)) Track(data.position);
}

void Joystick::OnPointerUp(PointerEventData& data) {
  if (IsDriving(data)) Release();
}

void Joystick::OnDisable() { Release(); }

void DynamicJoystick::ShowBackground(bool isShown) {
  if (RectTransform* bg = background.Get()) bg->gameObject().SetActive(isShown);
}

void DynamicJoystick::Start() {
  // A press that came before Start keeps the background visible.
  if (!IsPressed()) ShowBackground(false);
}

void DynamicJoystick::OnPointerDown(PointerEventData& data) {
  if (IsPressed() || data.button != PointerButton::Left) return;
  RectTransform& bg = *background;
  SceneObject* parent = bg.gameObject().parent();
  const RectTransform* area = parent ? parent->rectTransform() : nullptr;
  Vec2 local;
  // Puts the background's centre under the finger. Subtracting the rectangle's centre makes up for
  // the pivot: with it in the lower left corner of a 200 by 200 background, the position shifts by
  // -100 on both axes.
  if (area && RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, data.position, local))
    bg.SetAnchoredPosition(local - RectLayout::AnchorReference(bg) - RectLayout::GetRect(bg).center());
  ShowBackground(true);
  Joystick::OnPointerDown(data);
}

void DynamicJoystick::OnPointerUp(PointerEventData& data) {
  // Read first, because the base call clears the pointer that IsDriving compares.
  bool wasDriving = IsDriving(data);
  Joystick::OnPointerUp(data);
  if (wasDriving) ShowBackground(false);
}

void DynamicJoystick::OnDisable() {
  Joystick::OnDisable();
  ShowBackground(false);
}

// Gets the offset before it is limited to 1. With moveThreshold 1, radius 100 and offset 1.5 to
// the right, the excess of 0.5 moves the background 50 units right.
void DynamicJoystick::AfterTrack(Vec2 offset) {
  float m = offset.Magnitude();
  Vec2 radius;
  if (m <= moveThreshold || !Radius(radius)) return;
  // Drag the background along so the finger stays `moveThreshold` radii from its centre.
  Vec2 excess = offset / m * (m - moveThreshold);
  background->SetAnchoredPosition(background->anchoredPosition() + Vec2{excess.x * radius.x, excess.y * radius.y});
}

ENGINE_REGISTER(Joystick) {
  RegisterEnum<AxisOptions>("AxisOptions", {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}});
  RegisterComponent<Joystick>("Joystick")
      .Field("handleRange", &Joystick::handleRange)
      .Field("deadZone", &Joystick::deadZone)
      .Field("axisOptions", &Joystick::axisOptions)
      .Field("snapX", &Joystick::snapX)
      .Field("snapY", &Joystick::snapY)
      .Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle)
      .Field("onPress", &Joystick::onPress)
      .Field("onRelease", &Joystick::onRelease);
  RegisterComponent<FixedJoystick>("FixedJoystick").Base<Joystick>();
  RegisterComponent<DynamicJoystick>("DynamicJoystick")
      .Base<Joystick>()
      .Field("moveThreshold", &DynamicJoystick::moveThreshold);
}

}  // namespace engine::ui

#include "engine/ui/joystick.h"

#include <cmath>

#include "engine/core/register.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

bool Joystick::PointerOffset(Vec2 screenPoint, Vec2& offset) const {
  const RectTransform* bg = background.Get();
  if (!bg) return false;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*bg, screenPoint, local)) return false;
  Rect r = RectLayout::GetRect(*bg);
  Vec2 radius{r.width * 0.5f, r.height * 0.5f};
  if (radius.x <= 0.0f || radius.y <= 0.0f) return false;
  Vec2 c = r.center();
  offset = {(local.x - c.x) / radius.x, (local.y - c.y) / radius.y};
  return true;
}

void Joystick::Track(Vec2 screenPoint) {
  Vec2 offset;
  if (!PointerOffset(screenPoint, offset)) return;
  if (axisOptions == AxisOptions::Horizontal) offset.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) offset.x = 0.0f;
  float m = offset.Magnitude();
  if (m <= deadZone) {
    input_ = {};
  } else {
    input_ = m > 1.0f ? offset / m : offset;
  }
  if (RectTransform* h = handle.Get()) {
    Rect r = RectLayout::GetRect(*background);
    h->SetAnchoredPosition({input_.x * r.width * 0.5f * handleRange, input_.y * r.height * 0.5f * handleRange});
  }
  AfterTrack(offset);
}

void Joystick::Release() {
  input_ = {};
  pointerId_.reset();
  if (RectTransform* h = handle.Get()) h->SetAnchoredPosition({0.0f, 0.0f});
}

float Joystick::Snapped(float value, bool horizontal) const {
  if (value == 0.0f) return 0.0f;
  bool snap = horizontal ? snapX : snapY;
  if (!snap) return value;
  float sign = value > 0.0f ? 1.0f : -1.0f;
  if (axisOptions != AxisOptions::Both) return sign;
  // Eight directions: an axis counts once the stick is more than 22.5 degrees off the other one.
  float angle = std::atan2(std::fabs(input_.y), std::fabs(input_.x)) * kRad2Deg;  // 0 along x, 90 along y
  if (horizontal) return angle < 67.5f ? sign : 0.0f;
  return angle > 22.5f ? sign : 0.0f;
}

float Joystick::Horizontal() const { return Snapped(input_.x, true); }
float Joystick::Vertical() const { return Snapped(input_.y, false); }

void Joystick::OnPointerDown(PointerEventData& data) {
  if (pointerId_) return;  // another finger already drives it
  pointerId_ = data.pointerId;
  Track(data.position);
  onPress.Invoke();
}

void Joystick::OnDrag(PointerEventData& data) {
  if (pointerId_ != data.pointerId) return;
  Track(data.position);
}

void Joystick::OnPointerUp(PointerEventData& data) {
  if (pointerId_ != data.pointerId) return;
  Release();
  onRelease.Invoke();
}

void Joystick::OnDisable() { Release(); }

void DynamicJoystick::Start() {
  if (RectTransform* bg = background.Get()) bg->gameObject().SetActive(false);
}

void DynamicJoystick::OnPointerDown(PointerEventData& data) {
  if (IsPressed()) return;
  if (RectTransform* bg = background.Get()) {
    // Put the background's centre under the finger, within the joystick's own rectangle.
    RectTransform* area = gameObject().rectTransform();
    Vec2 local;
    if (area && RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, data.position, local)) {
      bg->SetAnchoredPosition(local - (RectLayout::AnchorReference(*bg) - Vec2{}));
    }
    bg->gameObject().SetActive(true);
  }
  Joystick::OnPointerDown(data);
}

void DynamicJoystick::OnPointerUp(PointerEventData& data) {
  Joystick::OnPointerUp(data);
  if (!IsPressed())
    if (RectTransform* bg = background.Get()) bg->gameObject().SetActive(false);
}

void DynamicJoystick::AfterTrack(Vec2 offset) {
  float m = offset.Magnitude();
  if (m <= moveThreshold || !background) return;
  // The background follows a finger dragged beyond the threshold.
  Rect r = RectLayout::GetRect(*background);
  Vec2 excess = offset / m * (m - moveThreshold);
  background->SetAnchoredPosition(background->anchoredPosition + Vec2{excess.x * r.width * 0.5f, excess.y * r.height * 0.5f});
}

ENGINE_REGISTER(Joysticks) {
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
  RegisterComponent<DynamicJoystick>("DynamicJoystick").Base<Joystick>().Field("moveThreshold", &DynamicJoystick::moveThreshold);
}

}  // namespace engine::ui

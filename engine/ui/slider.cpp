/*
 * Turns pointer positions into a value within limits, and shows the value through the anchors of a
 * fill and a handle. UpdateDrag finds a fraction from 0 to 1 along the slider's axis, and
 * SetNormalizedValue maps it onto the range. Set clamps a value and, only if that changes it,
 * redraws and may notify. Waking and enabling clamp and redraw without notifying.
 */
#include "engine/ui/slider.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

namespace {
float& Along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

int Slider::axis() const {
  return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}
bool Slider::isReversed() const {
  return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

float Slider::ClampValue(float v) const {
  float lo = minValue < maxValue ? minValue : maxValue;
  float hi = minValue < maxValue ? maxValue : minValue;
  v = mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = text::RoundHalfToEven(v);
  return v;
}

float Slider::normalizedValue() const {
  // Limits that coincide leave no range to measure against.
  if (mathf::Approximately(minValue, maxValue)) return 0.0f;
  return mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float n) { SetValue(mathf::LerpUnclamped(minValue, maxValue, mathf::Clamp01(n))); }

void Slider::Set(float v, bool notify) {
  float next = ClampValue(v);
  // Compared after clamping and rounding: with whole numbers, moving from 3 to 3.2 neither redraws
  // nor notifies.
  if (next == value_) return;
  value_ = next;
  // Redrawn before notifying, so listeners find the fill and handle already in place.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  int a = axis();
  float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vec2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
    // At 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed; across the axis
    // it spans everything.
    if (isReversed())
      Along(lo, a) = 1.0f - n;
    else
      Along(hi, a) = n;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vec2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
    // Equal anchors have no spread, so the handle's length along the axis comes from its sizeDelta
    // alone.
    Along(lo, a) = Along(hi, a) = isReversed() ? 1.0f - n : n;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

bool Slider::MayDrag(const PointerEventData& data) const {
  return IsActiveAndEnabled() && IsInteractable() && data.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& data) {
  RectTransform* area = nullptr;
  // The track is the handle's parent, because the anchors are fractions of that rectangle. The
  // fill's parent serves when the handle gives none.
  if (RectTransform* h = handleRect.Get()) area = h->gameObject().parent() ? h->gameObject().parent()->rectTransform() : nullptr;
  if (!area)
    if (RectTransform* f = fillRect.Get()) area = f->gameObject().parent() ? f->gameObject().parent()->rectTransform() : nullptr;
  if (!area) return;
  Rect r = RectLayout::GetRect(*area);
  int a = axis();
  float size = Along(r.size(), a);
  if (!(size > 0.0f)) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, data.position, local)) return;
  // From here on the point is measured from the track's lower-left corner instead of its pivot.
  local -= r.min();
  // Taking off the grab offset keeps the handle from jumping to the pointer. On a track of 200, a
  // pointer at 120 that grabbed the handle 20 past its pivot gives 0.5.
  float t = mathf::Clamp01((Along(local, a) - Along(offset_, a)) / size);
  SetNormalizedValue(isReversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (!MayDrag(data)) return;
  Selectable::OnPointerDown(data);
  // A grab offset from an earlier press would shift this one.
  offset_ = {};
  RectTransform* h = handleRect.Get();
  Vec2 local;
  if (h && RectTransformUtility::RectangleContainsScreenPoint(*h, data.position) &&
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*h, data.position, local)) {
    // Pressing the handle only notes where it was grabbed and leaves the value alone; a press
    // elsewhere moves the value there at once.
    offset_ = local;
  } else {
    UpdateDrag(data);
  }
}

void Slider::OnDrag(PointerEventData& data) {
  if (MayDrag(data)) UpdateDrag(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::Wake() {
  Selectable::Wake();
  value_ = ClampValue(value_);
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Repeated on enabling, as the limits or direction may have changed while the slider was off.
  value_ = ClampValue(value_);
  UpdateVisuals();
}

struct SliderRegistration {
  static void Run() {
    RegisterEnum<SliderDirection>("SliderDirection",
                                  {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // The value field is bound to the member itself, so writing through it bypasses Set; Wake and
    // OnEnable bring such a value within the limits.
    RegisterComponent<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
  }
};

ENGINE_REGISTER(Slider) { SliderRegistration::Run(); }

}  // namespace engine::ui

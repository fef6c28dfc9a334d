#pragma once
// A slider: a value from `minValue` to `maxValue` (whole numbers only, rounded half to even,
// with `wholeNumbers`), shown by the fill rectangle (stretched from the start edge to the
// value) and the handle (placed at the value) along `direction`. Pressing or dragging on it
// with the left button or a finger while it is interactable sets the value from the
// pointer's place in the handle's parent (or else the fill's parent); a press on the handle
// itself keeps the handle where it was grabbed. Listeners hear each change of the value
// (written values are clamped and rounded first; writing the current value is no change).

#include <string_view>

#include "engine/data/listeners.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  static constexpr std::string_view kTypeName = "Slider";

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Listeners<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void Wake() override;
  void OnEnable() override;

  // Places the fill and handle for the current value.
  void UpdateVisuals();

 private:
  friend struct SliderRegistration;
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  bool MayDrag(const PointerEventData& data) const;
  void UpdateDrag(const PointerEventData& data);
  int axis() const;
  bool isReversed() const;

  float value_ = 0.0f;
  Vec2 offset_;
};

}  // namespace engine::ui

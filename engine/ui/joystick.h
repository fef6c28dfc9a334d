#pragma once
// On-screen joysticks. A joystick follows the one finger (or left mouse button) that pressed
// it: its outputs are the finger's offset from the centre of `background`, in units of the
// background's radius (half its size on each axis), clamped to length 1. An offset of
// length `deadZone` or less reads exactly 0 on both axes. An axis lock keeps one axis and
// reads 0 on the other (before the dead zone is applied); snapping gives -1, 0 or 1 for an
// axis: with both axes free, in eight directions (an axis counts once the stick leans more
// than 22.5 degrees towards it), with one locked, by the sign.
//
// The handle (a child of the background, anchored at its centre) shows the output, unsnapped,
// moved `handleRange` radii at full deflection. Pressing tells `onPress`, lifting the finger
// (or losing it to a cancel) `onRelease`. Switched off mid-drag, a joystick reads 0 at once
// and tells `onRelease`. Other fingers pressing on a joystick in use are ignored, so two
// joysticks take two fingers at once.
//
// The joystick's object needs a graphic that pointers hit (its own image, or the
// background's); FixedJoystick stays where the scene puts it. DynamicJoystick's object is the
// area that takes presses (an invisible image over it will do): its background is hidden
// until a finger lands, appears centred under it, follows a finger dragged more than
// `moveThreshold` radii from its centre, and hides again on release.

#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/data/listeners.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace engine::ui {

enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler,
                 public IInitializePotentialDragHandler {
 public:
  static constexpr std::string_view kTypeName = "Joystick";

  float handleRange = 1.0f;
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  Listeners<> onPress;
  Listeners<> onRelease;

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  bool IsPressed() const { return pointerId_.has_value(); }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnDisable() override;

 protected:
  bool IsDriving(const PointerEventData& data) const { return pointerId_ == data.pointerId; }
  // Called after each move of the driving finger with its offset in radii (axis lock
  // applied, not clamped).
  virtual void AfterTrack(Vec2 /*offset*/) {}
  // The background's radius on each axis, in its own units; false when it has no size.
  bool Radius(Vec2& radius) const;

  // The output before snapping (tests script it through a subclass).
  Vec2 input_;

 private:
  void Track(Vec2 screenPoint);
  // Back to the centre; tells onRelease when a finger was driving it.
  void Release();
  float Snapped(float value, bool isHorizontal) const;

  std::optional<int> pointerId_;
};

class FixedJoystick : public Joystick {
 public:
  static constexpr std::string_view kTypeName = "FixedJoystick";
};

class DynamicJoystick : public Joystick {
 public:
  static constexpr std::string_view kTypeName = "DynamicJoystick";

  float moveThreshold = 1.0f;

  void Start() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDisable() override;

 protected:
  void AfterTrack(Vec2 offset) override;

 private:
  void ShowBackground(bool isShown);
};

}  // namespace engine::ui

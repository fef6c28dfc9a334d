#pragma once
// On-screen joysticks. A joystick reads the finger that pressed it: its outputs are the
// handle's offset from the centre of the background, in units of the background's radius,
// each from -1 to 1; exactly 0 inside the dead zone. The handle travels `handleRange` radii.
// An axis can be locked (the other reads 0) and snapped to -1, 0 or 1. A joystick switched
// off mid-drag reads 0.
//
// FixedJoystick stays where the scene puts it. DynamicJoystick's background appears where
// the finger lands inside the joystick's own rectangle, follows a finger dragged past
// `moveThreshold` radii, and hides on release.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/listeners.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_handlers.h"

namespace engine::ui {

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  static constexpr std::string_view kTypeName = "Joystick";

  float handleRange = 1.0f;
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;
  // Press and release of the finger that drives the joystick.
  Listeners<> onPress;
  Listeners<> onRelease;

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  bool IsPressed() const { return pointerId_.has_value(); }

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnDisable() override;

 protected:
  // The offset of the pointer from the background's centre, in radii; false if unknown.
  bool PointerOffset(Vec2 screenPoint, Vec2& offset) const;
  void Track(Vec2 screenPoint);
  void Release();
  virtual void AfterTrack(Vec2 /*offset*/) {}

  Vec2 input_;

 private:
  float Snapped(float value, bool horizontal) const;
  std::optional<int> pointerId_;
};

class FixedJoystick final : public Joystick {
 public:
  static constexpr std::string_view kTypeName = "FixedJoystick";
};

class DynamicJoystick final : public Joystick {
 public:
  static constexpr std::string_view kTypeName = "DynamicJoystick";
  float moveThreshold = 1.0f;

  void Start() override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void AfterTrack(Vec2 offset) override;
};

}  // namespace engine::ui

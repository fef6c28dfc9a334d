#pragma once
// The pointer event system of a world. Every frame, in the UI-events phase, it reads the
// touches and the mouse (a finger with three buttons) and tells handlers (see
// event_handlers.h):
// - press: enter (fingers come onto what they press), down to the nearest down handler at
//   or above the graphic hit (the press is taken by the nearest click handler when no down
//   handler exists), and initialize-potential-drag to the nearest drag handler;
// - movement: exit and enter as the pointer crosses objects (the mouse also without a
//   press); once the pointer has moved `dragThreshold` pixels from the press, begin-drag and
//   then drag on every frame it moves. When the dragging object is not the one that took the
//   press, that one gets its up at once and no click;
// - release: up to the object that took the press, a click if the pointer is released over
//   that same object (and no drag took the press away), end-drag; a finger then exits.
// A cancelled touch releases without a click. Hit testing takes the topmost graphic (see
// UiSystem for the drawing order) whose canvas has a GraphicRaycaster, that is a raycast
// target, lies under the point (rotated rects by their projection on the screen), is not
// clipped away by a RectMask2D or a stencil Mask and has no canvas group above it that
// stops pointers.

#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {
class World;
}  // namespace engine

namespace engine::ui {

class EventSystem {
 public:
  explicit EventSystem(World& world);
  static EventSystem& Of(World& world);
  static EventSystem* current();

  float dragThreshold = 10.0f;  // pixels

  // Every graphic under the point that pointers can hit, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  // The topmost one (invalid when nothing is hit).
  RaycastResult Raycast(Vec2 screenPoint);
  // Whether the pointer (the mouse by default) is over something pointers can hit.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseLeft) const;
  // The state of a pointer, or null when it is not known (a finger that is up).
  const PointerEventData* GetPointer(int pointerId) const;

  // The frame's pointer events (the UI-events phase runs this).
  void Process();

 private:
  std::vector<RaycastResult> RaycastAllNow(Vec2 screenPoint);
  PointerEventData& Pointer(int id, PointerButton button);
  void ProcessTouches();
  void ProcessMouse();
  void ProcessPress(PointerEventData& pd, bool isTouch);
  void ProcessRelease(PointerEventData& pd, bool isTouch, bool allowClick);
  void ProcessMove(PointerEventData& pd);
  void ProcessDrag(PointerEventData& pd);
  void HandleEnterExit(PointerEventData& pd, SceneObject* newEnter);

  World& world_;
  std::map<int, PointerEventData> pointers_;
};

}  // namespace engine::ui

#pragma once
// What pointer handlers are told. Each finger and each mouse button is a pointer of its
// own; the mouse buttons share the mouse's position.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace engine::ui {

class Graphic;

enum class PointerButton { Left, Right, Middle };

// The topmost graphic under a pointer.
struct RaycastResult {
  Ref<SceneObject> gameObject;
  Ref<Graphic> graphic;
  Vec2 screenPosition;
  int depth = 0;         // place in drawing order across all canvases (higher is on top)
  int sortingOrder = 0;  // of the canvas it was drawn in
  bool IsValid() const { return gameObject != nullptr; }
};

class PointerEventData {
 public:
  // Mouse buttons: -1 left, -2 right, -3 middle; fingers: their finger id.
  static constexpr int kMouseLeft = -1;
  static constexpr int kMouseRight = -2;
  static constexpr int kMouseMiddle = -3;

  int pointerId = 0;
  PointerButton button = PointerButton::Left;
  Vec2 position;       // screen pixels from the bottom-left
  Vec2 delta;          // since the previous frame
  Vec2 pressPosition;  // where the current press began

  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  Ref<SceneObject> pointerEnter;     // the object the pointer is over (its handlers were told)
  Ref<SceneObject> pointerPress;     // the object that took the press; it gets up and click
  Ref<SceneObject> rawPointerPress;  // the object hit by the press, handler or not
  Ref<SceneObject> pointerDrag;      // the object that drags with this press
  Ref<SceneObject> lastPress;
  std::vector<Ref<SceneObject>> hovered;  // pointerEnter and its parents that were told

  bool eligibleForClick = false;
  bool dragging = false;
  // Begin-drag waits for the pointer to move the drag threshold from the press position;
  // an initialize-potential-drag handler may clear this to start dragging at once.
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0.0f;  // unscaled time of the last press

  bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
  bool IsMouse() const { return pointerId < 0; }
};

}  // namespace engine::ui

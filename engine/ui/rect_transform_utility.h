#pragma once
// Screen points and rectangles. Screen points are pixels from the bottom-left corner. Every
// canvas maps canvas space onto the screen without perspective (see Canvas), so no camera
// is needed; a rect tilted about x or y is met where its plane shows under the point. Each
// call brings the canvases' layout up to date first.

#include "engine/core/math.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace engine::ui {

class RectTransformUtility {
 public:
  // The point of `rect`'s plane under `screenPoint`, in the rect's local space (the pivot at
  // the origin, as RectLayout::GetRect measures). False when the plane is seen edge-on.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localPoint);
  // The same point in world space.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec3& worldPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint);
  // Where a world point shows on the screen.
  static Vec2 WorldToScreenPoint(Vec3 world) { return world.xy(); }
};

}  // namespace engine::ui

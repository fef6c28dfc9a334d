/*
 * Turns screen points into points of a rectangle: the canvases' layout is forced up to date, then
 * RectLayout projects onto the rectangle's plane. The world-space and containment queries both go
 * through the local-point query.
 */
#include "engine/ui/rect_transform_utility.h"

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                              Vec2& localPoint) {
  Canvas::ForceUpdateCanvases();
  return RectLayout::WorldPointToLocal(rect, screenPoint, localPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                              Vec3& worldPoint) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
  // The point lies in the rectangle's plane, so its local z is zero.
  worldPoint = rect.TransformPoint({local.x, local.y, 0.0f});
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint) {
  Vec2 local;
  // The left side must run first: it refreshes the layout that GetRect reads.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && RectLayout::GetRect(rect).Contains(local);
}

}  // namespace engine::ui

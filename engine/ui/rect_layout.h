#pragma once
// Where a rect transform's rectangle lies. A rectangle's size is its parent's size times the
// spread of its anchors plus `sizeDelta`; its pivot sits at the anchor reference point (the
// anchors' box, read at the pivot's fraction) moved by `anchoredPosition`. A rect transform
// whose parent is not one measures against an empty rectangle at the parent's origin.
//
// The local position of a rect transform always means the same place as its anchored
// position (local = anchor reference + anchored position); the UI system keeps the two in
// step every frame (see UiSystem), and these functions read the fields as they are.

#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/ui/rect.h"

namespace engine::ui {

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectLayout {
 public:
  // The rectangle in the transform's own local space (the pivot at the origin).
  static Rect GetRect(const RectTransform& rt);
  // The parent's rectangle in the parent's local space (empty when the parent is no rect).
  static Rect ParentRect(const RectTransform& rt);
  // Where the pivot sits in the parent's local space when the anchored position is zero.
  static Vec2 AnchorReference(const RectTransform& rt);
  // The same two, given the parent's rectangle (a walk down a tree has it at hand, where
  // the forms above climb to the root for it).
  static Rect RectIn(const Rect& parent, const RectTransform& rt);
  static Vec2 AnchorReferenceIn(const Rect& parent, const RectTransform& rt);
  // The local position the anchored position stands for (z kept).
  static Vec3 LocalPositionFor(const RectTransform& rt);

  // The world placement with every rect transform on the way up placed by its anchored
  // position as it is now (not by the local position of the last layout).
  static Affine3 CurrentLocalToWorld(const Transform& t);

  // Corners in world space: lower-left, lower-right, upper-right, upper-left.
  static void GetWorldCorners(const RectTransform& rt, Vec3 out[4]);
  // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
  static void SetSizeWithCurrentAnchors(RectTransform& rt, RectAxis axis, float size);

  // The point of the rectangle's plane that shows at `worldXY` when looking straight down
  // the z axis (the screen of every canvas); false when the plane is seen edge-on.
  static bool WorldPointToLocal(const Transform& t, Vec2 worldXY, Vec2& local);
  static bool WorldPointToLocal(const Affine3& localToWorld, Vec2 worldXY, Vec2& local);
};

}  // namespace engine::ui

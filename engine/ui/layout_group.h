#pragma once
// Layout groups size and place the children of their object (those that are on, have a
// rect transform and are not marked ignoreLayout), inside the object's rectangle less its
// `padding`. A placed child is anchored at its parent's top-left corner. Every frame the
// group overwrites the anchors, anchored positions and (where it controls them) sizes of
// its children; to move a child by hand, take it out of the group.
//
// Horizontal and vertical groups put the children in a row or a column, `spacing` apart,
// first child at the left or top. Along each axis where `childControl...` is set a child
// gets its preferred size (see LayoutElement) and, with `childForceExpand...`, a share of
// any room left over (the flexible sizes say how the room is shared; force-expand counts a
// child as at least 1); without it, a child keeps its size. Room that nobody takes, and
// children narrower than the group across, are placed by `childAlignment`.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_pass.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace engine::ui {

struct RectOffset {
  using IsRecord = void;
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroupController {
 public:
  static constexpr std::string_view kTypeName = "LayoutGroup";

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // What the group would like, from its children (as of the latest layout).
  LayoutSizes GetLayoutSizes(RectAxis axis) const override { return totals_[static_cast<int>(axis)]; }

  // The children it places, in sibling order.
  std::vector<RectTransform*> LayoutChildren() const;

 protected:
  // Places a child along an axis at `pos` from the left (x) or top (y) edge, with a size.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  // Places a child along an axis keeping its size.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
  float AlignmentOnAxis(int axis) const;
  // Where content of `required` size (padding excluded) starts from the left or top edge.
  float StartOffset(int axis, float required) const;
  float RectSize(int axis) const;
  float PaddingOn(int axis) const { return axis == 0 ? padding.horizontal() : padding.vertical(); }
  float PaddingStart(int axis) const { return axis == 0 ? padding.left : padding.top; }

  LayoutSizes totals_[2];
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void CalculateLayoutInput(RectAxis axis) override;
  void SetLayout(RectAxis axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : mainAxis_(mainAxis) {}

 private:
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  LayoutSizes ChildSizes(RectTransform& child, int axis) const;
  int mainAxis_;
};

}  // namespace engine::ui

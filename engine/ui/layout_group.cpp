/*
 * Sizes and places children in a row or a column, one axis at a time. CalculateLayoutInput
 * combines what the children ask for and stores it in totals_; SetLayout then compares those
 * totals with the group's own rectangle to give each child a position and, where it controls them,
 * a size. Along the main axis SetLayout reads totals_, so CalculateLayoutInput must have run for
 * that axis first, with the same children and settings.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine::ui {

namespace {
float Along(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (SceneObject* ch : gameObject().children())
    if (LayoutElement::TakesPartInLayout(*ch)) out.push_back(ch->rectTransform());
  return out;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  Vec2 anchorMin = child.anchorMin(), anchorMax = child.anchorMax();
  Vec2 sizeDelta = child.sizeDelta(), at = child.anchoredPosition();
  if (axis == 0) {
    // With both anchors on one edge the parent's size drops out of the child's, so sizeDelta is
    // the size itself.
    anchorMin.x = anchorMax.x = 0.0f;
    sizeDelta.x = size;
    at.x = pos + size * child.pivot().x;
  } else {
    anchorMin.y = anchorMax.y = 1.0f;
    sizeDelta.y = size;
    // y grows upwards while `pos` counts down from the top, hence the signs and the distance from
    // the pivot to the child's top edge. For pos 10, size 40 and pivot y 0.5 this gives -30.
    at.y = -pos - size * (1.0f - child.pivot().y);
  }
  child.SetAnchorMin(anchorMin);
  child.SetAnchorMax(anchorMax);
  child.SetSizeDelta(sizeDelta);
  child.SetAnchoredPosition(at);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  float size = Along(RectLayout::GetRect(child).size(), axis);
  SetChildAlongAxis(child, axis, pos, size);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // The enum runs row by row, so the remainder by 3 is the column and the quotient the row.
  // MiddleRight is 5: 2 * 0.5 = 1 across and 1 * 0.5 = 0.5 down.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::RectSize(int axis) const {
  RectTransform* rt = gameObject().rectTransform();
  return rt ? Along(RectLayout::GetRect(*rt).size(), axis) : 0.0f;
}

float LayoutGroup::StartOffset(int axis, float required) const {
  // In a group 200 wide with padding 10 on each side, content of 100 leaves 80, and centring
  // starts it at 10 + 40 = 50. The surplus is negative when the content is too big, so centred
  // content then sticks out equally past both padded edges.
  float surplus = RectSize(axis) - (required + PaddingOn(axis));
  return PaddingStart(axis) + surplus * AlignmentOnAxis(axis);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
  LayoutSizes s;
  if (Controls(axis)) {
    s = LayoutElement::SizesOf(child.gameObject(), static_cast<RectAxis>(axis));
  } else {
    float size = Along(RectLayout::GetRect(child).size(), axis);
    // Equal minimum and preferred sizes keep a child that is not controlled from being counted as
    // able to shrink.
    s = {size, size, 0.0f};
  }
  if (Expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(RectAxis rectAxis) {
  int axis = static_cast<int>(rectAxis);
  auto children = LayoutChildren();
  LayoutSizes total;
  bool isMain = axis == mainAxis_;
  for (RectTransform* c : children) {
    LayoutSizes s = ChildSizes(*c, axis);
    if (isMain) {
      total.min += s.min;
      total.preferred += s.preferred;
      total.flexible += s.flexible;
    } else {
      total.min = std::max(total.min, s.min);
      total.preferred = std::max(total.preferred, s.preferred);
      total.flexible = std::max(total.flexible, s.flexible);
    }
  }
  // The check also keeps the unsigned `size() - 1` from wrapping round when there are no children.
  if (isMain && children.size() > 1) {
    float gaps = spacing * static_cast<float>(children.size() - 1);
    total.min += gaps;
    total.preferred += gaps;
  }
  total.min += PaddingOn(axis);
  total.preferred += PaddingOn(axis);
  totals_[axis] = total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectAxis rectAxis) {
  int axis = static_cast<int>(rectAxis);
  auto children = LayoutChildren();
  float size = RectSize(axis);
  if (axis != mainAxis_) {
    float inner = size - PaddingOn(axis);
    for (RectTransform* c : children) {
      LayoutSizes s = ChildSizes(*c, axis);
      // A flexible child fills the inner size, another stops at its preferred size, and neither
      // goes below its minimum even if it overflows. With inner 100, minimum 20 and preferred 60
      // the result is 60, or 100 if flexible. The std::max keeps the upper bound from falling
      // below the lower, which std::clamp requires.
      float childSize = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0.0f ? inner : s.preferred));
      // Force-expand would have made this the whole inner size, leaving no surplus for the
      // alignment to work on.
      if (!Controls(axis)) childSize = Along(RectLayout::GetRect(*c).size(), axis);
      float pos = StartOffset(axis, childSize);
      if (Controls(axis))
        SetChildAlongAxis(*c, axis, pos, childSize);
      else
        SetChildAlongAxis(*c, axis, pos);
    }
    return;
  }
  // Along the main axis: grow from minimum to preferred as room allows, then share the rest
  // by flexible size; whatever room is left places the run by the alignment.
  const LayoutSizes& total = totals_[axis];
  float pos = PaddingStart(axis);
  float minToPref = 0.0f, flexShare = 0.0f;
  if (size < total.preferred) {
    float span = total.preferred - total.min;
    // Size 150 between minimum 100 and preferred 200 gives 0.5, so each child gets half of its own
    // growth. Below the minimum it stays 0 and the children overflow. Padding and spacing are in
    // both totals, so they cancel out of the span.
    minToPref = span > 0.0f ? mathf::Clamp01((size - total.min) / span) : 1.0f;
  } else {
    minToPref = 1.0f;
    float surplus = size - total.preferred;
    // A surplus of 60 over a flexible total of 3 gives 20 per unit, so a child with flexible 2
    // grows by 40.
    if (total.flexible > 0.0f) flexShare = surplus / total.flexible;
  }
  // Alignment matters only when no flexible size takes up the surplus; otherwise the run fills the
  // group and starts at the padding.
  if (flexShare == 0.0f) {
    float used = 0.0f;
    for (RectTransform* c : children) {
      LayoutSizes s = ChildSizes(*c, axis);
      used += mathf::LerpUnclamped(s.min, s.preferred, minToPref);
    }
    if (children.size() > 1) used += spacing * static_cast<float>(children.size() - 1);
    pos = StartOffset(axis, used);
  }
  for (RectTransform* c : children) {
    LayoutSizes s = ChildSizes(*c, axis);
    float childSize = mathf::LerpUnclamped(s.min, s.preferred, minToPref) + s.flexible * flexShare;
    if (Controls(axis))
      SetChildAlongAxis(*c, axis, pos, childSize);
    else
      SetChildAlongAxis(*c, axis, pos);
    // Moves on by the computed size even for a child that kept its own, so force-expand spreads
    // such children apart instead of stretching them.
    pos += childSize + spacing;
  }
}

namespace {
template <typename T>
void RegisterRowOrColumn(const char* name) {
  RegisterComponent<T>(name)
      .template Base<LayoutGroup>()
      .Field("spacing", &T::spacing)
      .Field("childControlWidth", &T::childControlWidth)
      .Field("childControlHeight", &T::childControlHeight)
      .Field("childForceExpandWidth", &T::childForceExpandWidth)
      .Field("childForceExpandHeight", &T::childForceExpandHeight);
}
}  // namespace

ENGINE_REGISTER(LayoutGroups) {
  RegisterRecord<RectOffset>("RectOffset")
      .Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom);
  // These numbers must match the order of the enumerators, since AlignmentOnAxis does arithmetic
  // on them.
  RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                          {"UpperCenter", 1},
                                          {"UpperRight", 2},
                                          {"MiddleLeft", 3},
                                          {"MiddleCenter", 4},
                                          {"MiddleRight", 5},
                                          {"LowerLeft", 6},
                                          {"LowerCenter", 7},
                                          {"LowerRight", 8}});
  RegisterComponent<LayoutGroup>("LayoutGroup")
      .Field("padding", &LayoutGroup::padding)
      .Field("childAlignment", &LayoutGroup::childAlignment);
  RegisterRowOrColumn<VerticalLayoutGroup>("VerticalLayoutGroup");
  RegisterRowOrColumn<HorizontalLayoutGroup>("HorizontalLayoutGroup");
}

}  // namespace engine::ui

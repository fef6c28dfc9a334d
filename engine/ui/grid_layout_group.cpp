/*
 * Sizes a grid of equal cells and places the children in it, one axis per call.
 * CalculateLayoutInput turns the child count and the constraint into columns or rows and stores
 * the resulting sizes in totals_. SetLayout works the counts out again from the current rectangle
 * and moves the children along the given axis only, so it has to run for both. A flexible grid's
 * height depends on its width, so the width must be settled before the vertical sizes are
 * calculated.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/data/register.h"
#include "engine/core/transform.h"

namespace engine::ui {

namespace {
// Rounds up, so a part-filled line counts as one: 7 children in lines of 3 need 3 lines.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
// n cells have only n - 1 gaps between them, so one gap is added to the room: 320 with cells of
// 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps a rounding error from losing a cell that
// fits exactly.
int FitCount(float room, float cell, float gap) {
  float step = cell + gap;
  if (!(step > 0.0f)) return 1;
  return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / step)));
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInput(RectAxis axis) {
  int n = static_cast<int>(LayoutChildren().size());
  int count = std::max(1, constraintCount);
  LayoutSizes s;
  if (axis == RectAxis::Horizontal) {
    int minCols = 1, prefCols = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
      minCols = prefCols = count;
    } else if (constraint == GridConstraint::FixedRowCount) {
      minCols = prefCols = CeilDiv(n, count);
    } else {
      // The minimum stays at one column, while 10 children prefer 4.
      prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    }
    // Each column is counted with a gap after it, and the last gap is taken off again: 3 columns
    // of 100 with gaps of 10 take 330 - 10 = 320 plus padding.
    s.min = padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(minCols) - spacing.x;
    s.preferred = padding.horizontal() + (cellSize.x + spacing.x) * static_cast<float>(prefCols) - spacing.x;
  } else {
    int rows = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
      rows = CeilDiv(n, count);
    } else if (constraint == GridConstraint::FixedRowCount) {
      rows = count;
    } else {
      rows = CeilDiv(n, FitCount(RectSize(0) - padding.horizontal(), cellSize.x, spacing.x));
    }
    s.min = s.preferred = padding.vertical() + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
  }
  totals_[static_cast<int>(axis)] = s;
}

void GridLayoutGroup::SetLayout(RectAxis rectAxis) {
  int axis = static_cast<int>(rectAxis);
  auto children = LayoutChildren();
  int n = static_cast<int>(children.size());
  // The clamps below also need n to be at least 1, or their upper bound would fall under the lower
  // one.
  if (n == 0) return;
  int count = std::max(1, constraintCount);
  int cx = 1, cy = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    cx = count;
    cy = CeilDiv(n, cx);
  } else if (constraint == GridConstraint::FixedRowCount) {
    cy = count;
    cx = CeilDiv(n, cy);
  } else {
    cx = FitCount(RectSize(0) - padding.horizontal(), cellSize.x, spacing.x);
    cy = FitCount(RectSize(1) - padding.vertical(), cellSize.y, spacing.y);
  }
  int perMain = 1, usedX = 1, usedY = 1;
  if (startAxis == GridAxis::Horizontal) {
    perMain = cx;
    usedX = std::clamp(cx, 1, n);
    usedY = std::clamp(cy, 1, CeilDiv(n, perMain));
  } else {
    // Only the columns and rows that get children count towards the aligned block. With 4 fixed
    // columns filled by column, 5 children make 2 rows and use just 3 columns, so usedX is 3.
    perMain = cy;
    usedY = std::clamp(cy, 1, n);
    usedX = std::clamp(cx, 1, CeilDiv(n, perMain));
  }
  float cell = axis == 0 ? cellSize.x : cellSize.y;
  float gap = axis == 0 ? spacing.x : spacing.y;
  int used = axis == 0 ? usedX : usedY;
  float start = StartOffset(axis, static_cast<float>(used) * cell + static_cast<float>(used - 1) * gap);
  bool fromFar = axis == 0 ? (startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight)
                           : (startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight);
  for (int i = 0; i < n; ++i) {
    int px = startAxis == GridAxis::Horizontal ? i % perMain : i / perMain;
    int py = startAxis == GridAxis::Horizontal ? i / perMain : i % perMain;
    int p = axis == 0 ? px : py;
    // Mirrors the index within the used cells: with 3 used, 0 becomes 2 and the first child lands
    // at the far edge.
    if (fromFar) p = used - 1 - p;
    SetChildAlongAxis(*children[static_cast<size_t>(i)], axis, start + (cell + gap) * static_cast<float>(p), cell);
  }
}

ENGINE_REGISTER(GridLayoutGroup) {
  RegisterEnum<GridCorner>("GridCorner", {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
  RegisterEnum<GridAxis>("GridAxis", {{"Horizontal", 0}, {"Vertical", 1}});
  RegisterEnum<GridConstraint>("GridConstraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
  RegisterComponent<GridLayoutGroup>("GridLayoutGroup")
      .Base<LayoutGroup>()
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine::ui

#pragma once
// Children in a grid of equal cells (`cellSize`, `spacing` apart), filled row by row
// (startAxis Horizontal) or column by column from `startCorner`. The number of columns (or
// rows) is fixed by `constraint`, or as many as fit the rectangle (Flexible). The grid as a
// whole is placed by `childAlignment`. Its preferred width is the fixed column count's
// (Flexible: the square root of the child count, rounded up); its preferred height is what
// the rows take at the current width.

#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/layout_group.h"

namespace engine::ui {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "GridLayoutGroup";

  Vec2 cellSize{100.0f, 100.0f};
  Vec2 spacing;
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInput(RectAxis axis) override;
  void SetLayout(RectAxis axis) override;
};

}  // namespace engine::ui

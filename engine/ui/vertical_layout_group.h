#pragma once
// Children in a column, top to bottom (see LayoutGroup).

#include <string_view>

#include "engine/ui/layout_group.h"

namespace engine::ui {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "VerticalLayoutGroup";
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

}  // namespace engine::ui

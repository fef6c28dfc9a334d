#pragma once
// Children in a row, left to right (see LayoutGroup).

#include <string_view>

#include "engine/ui/layout_group.h"

namespace engine::ui {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static constexpr std::string_view kTypeName = "HorizontalLayoutGroup";
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

}  // namespace engine::ui

#pragma once
// Sizes its own rectangle to what its object's layout elements (its layout group, its
// label) would like, along each axis that is not Unconstrained. A scroll view's content
// uses one to grow with its rows.

#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/layout_pass.h"

namespace engine::ui {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component, public ILayoutSelfController {
 public:
  static constexpr std::string_view kTypeName = "ContentSizeFitter";

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(RectAxis axis) override;
};

}  // namespace engine::ui

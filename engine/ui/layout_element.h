#pragma once
// Sizes a layout group asks of its children. A component that has a natural size (a label,
// an image, a layout group) implements ILayoutElement; a LayoutElement component sets sizes
// by hand and wins over the others for every size it sets (a negative value sets nothing),
// and `ignoreLayout` takes its object out of its parent's layout group altogether.

#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

struct LayoutSizes {
  float min = 0.0f;
  float preferred = 0.0f;
  float flexible = 0.0f;
};

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual LayoutSizes GetLayoutSizes(RectAxis axis) const = 0;
};

class LayoutElement : public Component {
 public:
  static constexpr std::string_view kTypeName = "LayoutElement";

  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;

  // The sizes of an object along one axis: the largest each of its elements gives, then
  // whatever a LayoutElement sets. The preferred size is never below the minimum.
  static LayoutSizes SizesOf(const SceneObject& o, RectAxis axis);
  // Whether a layout group should place this object.
  static bool TakesPartInLayout(const SceneObject& o);
};

}  // namespace engine::ui

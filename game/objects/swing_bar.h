#pragma once
// The swing meter's dial: its needle turns with the meter, 1.8 degrees at 1, 90 at 50 and
// 180 at 100.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}
namespace engine::ui {
class Image;
}

namespace game {

class SwingBar : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "SwingBar";

  engine::Ref<engine::ui::Image> bar_;
  engine::Ref<engine::RectTransform> button;  // the needle
  float _swingPercentage = 0.0f;

  void UpdateSwingBar(float _swingPercentages) { PercentageChanged(_swingPercentages); }
  void PercentageChanged(float value);
};

}  // namespace game

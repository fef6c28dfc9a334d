#pragma once
// Fits a full-canvas element to the screen's safe area once, when it starts, so what it holds
// stays clear of notches and rounded corners; the canvas's reference height grows by the
// insets, so the canvas keeps its scale over what remains. A later turn of the screen or a
// change of the safe area is not followed.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
}

namespace game {

class SafeAreaUI : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "SafeAreaUI";

  // The canvas's rectangle (scene data); its object carries the canvas scaler.
  engine::Ref<engine::RectTransform> _CanvasRect;
  engine::Ref<engine::RectTransform> rectTransform;  // its own, found when it starts
  float sim = 0.0f;   // read by nothing
  engine::Vec2 size;  // read by nothing

  void Start() override;
};

}  // namespace game

#pragma once
// The hit-test switch of a canvas: pointers find the graphics of a canvas only while the
// canvas's object carries an enabled GraphicRaycaster. A graphic belongs to its nearest
// canvas, so a nested canvas needs its own.

#include <string_view>

#include "engine/core/component.h"

namespace engine::ui {

class GraphicRaycaster : public Component {
 public:
  static constexpr std::string_view kTypeName = "GraphicRaycaster";
};

}  // namespace engine::ui

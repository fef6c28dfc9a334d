#pragma once
// Clips everything below its object to its rectangle: drawing is cut at the edges, and
// pointers outside the rectangle do not reach what is below. The clip is the rectangle's
// screen-aligned box (nested masks clip to the overlap), so a mask meant to clip exactly
// stays unrotated.

#include <string_view>

#include "engine/core/component.h"

namespace engine::ui {

class RectMask2D : public Component {
 public:
  static constexpr std::string_view kTypeName = "RectMask2D";
};

}  // namespace engine::ui

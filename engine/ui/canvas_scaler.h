#pragma once
// How big a root canvas's units are on the screen. With ScaleWithScreenSize the canvas is
// laid out for `referenceResolution` and scaled to the screen: with wr = width / reference
// width and hr = height / reference height, scale = wr^(1 - m) * hr^m for the match m
// (0: follow the width, 1: follow the height). ConstantPixelSize uses `scaleFactor`.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine::ui {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
 public:
  static constexpr std::string_view kTypeName = "CanvasScaler";

  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize

  // The scale for a screen of `width` x `height` pixels. A result that is not a positive
  // number (an empty screen or reference) reads as 1, so a canvas never collapses.
  float ScaleFor(float width, float height) const;
};

}  // namespace engine::ui

#pragma once
// A full-screen look over the world layer: a vignette, a saturation change and a tint,
// blended in by `weight` (0 off, 1 full). Several live, enabled volumes add up in scene
// order. Screen-space drawing (canvases, the immediate-mode GUI) is drawn over it, unaffected.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {

class PostProcessVolume : public Component {
 public:
  static constexpr std::string_view kTypeName = "PostProcessVolume";

  float weight = 1.0f;
  float vignette = 0.45f;
  Color vignetteColor{0.25f, 0.0f, 0.12f, 1.0f};
  float saturation = -0.35f;
  Color tint{1.0f, 0.88f, 0.92f, 1.0f};

  // What the current world's volumes add up to.
  static PostEffect SceneEffect();
};

}  // namespace engine

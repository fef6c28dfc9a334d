#pragma once
// A global 2D light: every live, enabled Light2D adds `color` × `intensity` to the light
// that multiplies the colours of world sprites and lines. With no light in the scene the
// world draws unlit (as if lit by one white light of intensity 1). Screen-space drawing is
// never lit.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Light2D : public Component {
 public:
  static constexpr std::string_view kTypeName = "Light2D";

  Color color = Color::White();
  float intensity = 1.0f;

  // The light of the current world's scene (alpha is always 1).
  static Color SceneLight();
};

}  // namespace engine

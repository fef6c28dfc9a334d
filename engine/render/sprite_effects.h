#pragma once
// The values of the one sprite-effects shader every sprite and UI image draws with. Each
// has a neutral value, and a material left at its neutral values draws the plain sprite.

#include "engine/core/math.h"

namespace engine {

// Stencil comparisons, numbered the usual way (1 never ... 8 always).
enum class StencilCompare { Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7, Always = 8 };

struct SpriteEffectProperties {
  Color color = Color::White();  // "_Color": multiplies the renderer's colour
  float hsvSaturation = 1.0f;    // "_HsvSaturation": saturation factor
  float hsvBright = 1.0f;        // "_HsvBright": brightness factor
  float outlineAlpha = 0.0f;     // "_OutlineAlpha": opacity of a white outline round the picture
  float fadeAmount = 0.0f;       // "_FadeAmount": 0 whole, 1 dissolved away
  float ghostBlend = 0.0f;       // "_GhostBlend": 0 normal, 1 pale see-through ghost
  float negativeAmount = 0.0f;   // "_NegativeAmount": 0 normal, 1 negative colours
  float shineLocation = 0.0f;    // "_ShineLocation": a shine band crossing the picture; 0 and 1 are off it
  Vec4 rotation;                 // "_Rotation": tilt (x, y) lighting a sheen on one side
  int stencilComp = 8;           // "_StencilComp": stencil comparison against the reference, 8 always

  constexpr bool operator==(const SpriteEffectProperties&) const = default;
};

}  // namespace engine

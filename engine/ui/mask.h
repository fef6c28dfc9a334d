#pragma once
// A stencil mask: everything below its object is drawn only where the mask's graphic (the
// first enabled graphic on the object) covers, by its shape (a round sprite masks round:
// its see-through pixels do not count). The graphic itself shows only with
// `showMaskGraphic`. Masks nest: below two of them, only where both cover. A mask with no
// enabled graphic does nothing.
//
// Inverted masks: a graphic below a mask whose material asks for a stencil comparison of its
// own ("_StencilComp", e.g. 6, not-equal) is compared against the mask by it instead of the
// usual "equal": not-equal draws it only OUTSIDE the mask, a veil with a hole where the mask
// is. Pointers follow what is drawn, with the mask's rectangle standing in for its shape:
// below a mask a graphic is hit only inside that rectangle, an inverted one only outside.
//
// A nested canvas with its own drawing order (overrideSorting) starts afresh: masks above it
// do not reach into it.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_effects.h"

namespace engine::ui {

class Graphic;
struct UiDrawItem;
struct UiLayer;

class Mask : public Component {
 public:
  static constexpr std::string_view kTypeName = "Mask";

  bool showMaskGraphic = true;

  // The graphic whose shape masks, or null.
  Graphic* graphic() const;

  // The comparison a graphic below a mask draws with against the mask's stencil value, from
  // its material's "_StencilComp": "always" (the neutral value) means equal.
  static StencilCompare ComparisonFor(int materialComparison);
  // Whether the masks over `item` let it show at a screen point (true when none is over it).
  static bool IsVisibleAt(const UiLayer& layer, const UiDrawItem& item, Vec2 screenPoint);
};

}  // namespace engine::ui

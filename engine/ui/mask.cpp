#include "engine/ui/mask.h"

#include <vector>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

Graphic* Mask::graphic() const {
  for (Graphic* g : GetComponents<Graphic>())
    if (g->enabled()) return g;
  return nullptr;
}

StencilCompare Mask::ComparisonFor(int comp) {
  if (comp < static_cast<int>(StencilCompare::Never) || comp >= static_cast<int>(StencilCompare::Always))
    return StencilCompare::Equal;
  return static_cast<StencilCompare>(comp);
}

namespace {

bool Passes(StencilCompare comp, int ref, int value) {
  switch (comp) {
    case StencilCompare::Never: return false;
    case StencilCompare::Less: return ref < value;
    case StencilCompare::Equal: return ref == value;
    case StencilCompare::LessEqual: return ref <= value;
    case StencilCompare::Greater: return ref > value;
    case StencilCompare::NotEqual: return ref != value;
    case StencilCompare::GreaterEqual: return ref >= value;
    default: return true;
  }
}

bool RectContains(const Graphic& g, Vec2 screenPoint) {
  const RectTransform& rt = g.rectTransform();
  Vec2 local;
  return RectLayout::WorldPointToLocal(rt, screenPoint, local) && RectLayout::GetRect(rt).Contains(local);
}

}  // namespace

bool Mask::IsVisibleAt(const UiLayer& layer, const UiDrawItem& item, Vec2 screenPoint) {
  if (item.maskSpan < 0) return true;
  // The stencil value the drawing leaves at the point: each mask adds one where it covers
  // and its parent already did, so it counts the masks covering it from the outermost in.
  std::vector<const UiMaskSpan*> chain;
  for (int i = item.maskSpan; i >= 0; i = layer.masks[static_cast<size_t>(i)].parent)
    chain.push_back(&layer.masks[static_cast<size_t>(i)]);
  int value = 0;
  for (auto it = chain.rbegin(); it != chain.rend() && RectContains(*(*it)->graphic, screenPoint); ++it) ++value;
  // A mask's own graphic is drawn at its own depth, inside its own rectangle anyway.
  return Passes(ComparisonFor(item.graphic->materialForRendering()->stencilComp), chain.front()->depth, value);
}

ENGINE_REGISTER(Mask) { RegisterComponent<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace engine::ui

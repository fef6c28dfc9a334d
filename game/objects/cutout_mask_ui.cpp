/*
 * Hands the renderer a cached copy of the image's material with an altered stencil test.
 */
#include "game/objects/cutout_mask_ui.h"

#include "engine/data/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite_effects.h"

namespace game {

std::shared_ptr<engine::Material> CutoutMaskUI::materialForRendering() const {
  std::shared_ptr<engine::Material> source = Image::materialForRendering();
  // With no source there is nothing to copy, so null is passed on.
  if (!source) return source;
  if (source != source_ || !cutout_) {
    source_ = source;
    // The setting goes on a copy because other images may draw with the source.
    cutout_ = engine::Material::InstanceOf(*source);
    cutout_->SetInt("_StencilComp", static_cast<int>(engine::StencilCompare::NotEqual));
  }
  return cutout_;
}

ENGINE_REGISTER(CutoutMaskUI) {
  engine::RegisterComponent<CutoutMaskUI>("CutoutMaskUI").Base<engine::ui::Image>();
}

}  // namespace game

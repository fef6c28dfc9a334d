/*
 * Folds the current world's volumes into one PostEffect, starting from the neutral defaults and
 * letting each enabled volume change the running result in turn, and registers the component's
 * fields by name. With no current world the neutral effect comes back.
 */
#include "engine/render/post_process_volume.h"

#include "engine/data/register.h"
#include "engine/core/world.h"

namespace engine {

PostEffect PostProcessVolume::SceneEffect() {
  PostEffect e;
  World* w = World::Current();
  if (!w) return e;
  w->ForEachMember<PostProcessVolume>([&](const PostProcessVolume& v) {
    if (!v.IsActiveAndEnabled()) return;
    float k = mathf::Clamp01(v.weight);
    if (k <= 0.0f) return;
    e.vignette = mathf::Clamp01(e.vignette + v.vignette * k);
    // Colours are pulled towards the volume's own, not summed: at weight 1 a later volume's colour
    // wipes out the earlier ones.
    e.vignetteColor = Color::Lerp(e.vignetteColor, v.vignetteColor, k);
    e.saturation = mathf::Clamp(e.saturation + v.saturation * k, -1.0f, 1.0f);
    e.tint = Color::Lerp(e.tint, v.tint, k);
  });
  return e;
}

ENGINE_REGISTER(PostProcessVolume) {
  RegisterComponent<PostProcessVolume>("PostProcessVolume")
      .Field("weight", &PostProcessVolume::weight)
      .Field("vignette", &PostProcessVolume::vignette)
      .Field("vignetteColor", &PostProcessVolume::vignetteColor)
      .Field("saturation", &PostProcessVolume::saturation)
      .Field("tint", &PostProcessVolume::tint);
}

}  // namespace engine

/*
 * Scales and moves the object so that its sprite fills the main camera's view. The fit is worked
 * out once per call, so a later change of the camera shows only after the next switch-on or call.
 */
#include "game/objects/animation_background_color.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void AnimationBackgroundColor::OnEnable() { FitToScreen(); }

void AnimationBackgroundColor::FitToScreen() {
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (renderer == nullptr) {
    engine::Log::Error("No SpriteRenderer found on " + gameObject().name() + ".");
    return;
  }
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) {
    engine::Log::Error("No Main Camera found in the scene.");
    return;
  }
  // orthographicSize is half the view's height: size 5 at aspect 1.6 gives a view 10 high and 16
  // wide.
  const float h = 2.0f * camera->orthographicSize;
  const float w = h * camera->aspect();
  // An empty sprite has no size to stretch: the scale stays as it is.
  engine::Vec3 size = renderer->sprite ? renderer->sprite->bounds().size() : engine::Vec3{};
  // Each axis is stretched on its own, so proportions may change: a 4 by 5 sprite in a 16 by 10
  // view gets scale 4 by 2.
  if (size.x != 0.0f && size.y != 0.0f) transform().SetLocalScale({w / size.x, h / size.y, 1.0f});
  engine::Vec3 at = camera->transform().position();
  // Keeps the object's own z, so only the centring follows the camera.
  transform().SetPosition({at.x, at.y, transform().position().z});
}

ENGINE_REGISTER(AnimationBackgroundColor) {
  engine::RegisterComponent<AnimationBackgroundColor>("AnimationBackgroundColor")
      .Method("FitToScreen", &AnimationBackgroundColor::FitToScreen);
}

}  // namespace game

/*
 * Switches off contacts between the layers named "LataLayer" and "Entity" when the component
 * starts; the names are looked up as text, so renaming a layer means changing them here.
 */
#include "game/objects/ignore_collission.h"

#include "engine/data/layer_mask.h"
#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/physics/physics2d.h"

namespace game {

void IgnoreCollission::Start() {
  engine::Physics2D::IgnoreLayerCollision(engine::LayerMask::NameToLayer("LataLayer"),
                                          engine::LayerMask::NameToLayer("Entity"), true);
}

ENGINE_REGISTER(IgnoreCollission) { engine::RegisterComponent<IgnoreCollission>("IgnoreCollission"); }

}  // namespace game

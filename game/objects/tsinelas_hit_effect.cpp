/*
 * Schedules its own object's destruction 1.2 seconds after starting, so the slipper that spawns it
 * need not track it.
 */
#include "game/objects/tsinelas_hit_effect.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"

namespace game {

void TsinelasHitEffect::Start() { engine::Destroy(&gameObject(), 1.2f); }

ENGINE_REGISTER(TsinelasHitEffect) { engine::RegisterComponent<TsinelasHitEffect>("TsinelasHitEffect"); }

}  // namespace game

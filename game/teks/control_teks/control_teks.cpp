/*
 * Adjusts the live player's movement values in place, so repeated runs add up.
 */
#include "game/teks/control_teks/control_teks.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/data/register.h"
#include "game/objects/player_movement.h"

namespace game {

void ControlTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  PlayerMovement* movement = engine::FindFirst<PlayerMovement>();
  if (movement == nullptr) return;
  movement->moveForce += 5.0f;
  // The floor stops friction going negative: 0.03 less 0.05 would be -0.02 and is stored as 0.
  movement->friction = std::max(movement->friction - 0.05f, 0.0f);
}

ENGINE_REGISTER(ControlTeks) { engine::RegisterAsset<ControlTeks>("ControlTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

/*
 * Adds 1 to the live player's top speed on each run, so two runs turn 5 into 7; without a player
 * it does nothing.
 */
#include "game/teks/movement_teks/movement_teks.h"

#include "engine/core/world.h"
#include "engine/data/register.h"
#include "game/objects/player_movement.h"

namespace game {

void MovementTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  if (PlayerMovement* movement = engine::FindFirst<PlayerMovement>()) movement->maxSpeed += 1.0f;
}

ENGINE_REGISTER(MovementTeks) { engine::RegisterAsset<MovementTeks>("MovementTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

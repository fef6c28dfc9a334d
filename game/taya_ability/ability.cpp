/*
 * One subscription list holds the reset joined here and any handler a derived ability adds, so a
 * single LeaveAll drops them together.
 */
#include "game/taya_ability/ability.h"

#include "engine/data/register.h"
#include "game/objects/game_state_manager.h"

namespace game {

void Ability::JoinGameReset() {
  subscriptions_.Join(GameStateManager::OnGameReset, this, &Ability::ResetDefaultStat);
}

void Ability::OnDestroy() { subscriptions_.LeaveAll(); }

ENGINE_REGISTER(Ability) { engine::RegisterComponent<Ability>("Ability").Field("isActive", &Ability::isActive); }

}  // namespace game

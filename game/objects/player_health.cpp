/*
 * Writes the current slipper count over the maximum, such as 2/3, when LoadHealth is called; later
 * changes show only after another call.
 */
#include "game/objects/player_health.h"

#include "engine/data/register.h"
#include "engine/core/text.h"
#include "engine/ui/text.h"
#include "game/objects/game_state_manager.h"

namespace game {

void PlayerHealth::LoadHealth() {
  GameStateManager& hub = *GameStateManager::instance;
  healthUIText->SetText(engine::text::Format("{0}/{1}", hub.GetTsinelasCount(), hub.maxTsinelasCount));
}

ENGINE_REGISTER(PlayerHealth) {
  engine::RegisterComponent<PlayerHealth>("PlayerHealth").Field("healthUIText", &PlayerHealth::healthUIText);
}

}  // namespace game

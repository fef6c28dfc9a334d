/*
 * Reports the player's entry into and exit from a trigger zone to the game state manager. Entry
 * also settles the throw: a score needs both a recovered slipper and lataIsDamaged, and clearing
 * both flags afterwards keeps one throw from scoring again on the next entry.
 */
#include "game/objects/safe_bounds_script.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_interaction.h"
#include "game/objects/score_system.h"

namespace game {

void SafeBoundsScript::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GameStateManager& hub = *GameStateManager::instance;
  hub.InvokePlayerWithinBounds();
  if (hub.GetTsinelasCount() <= 0) hub.OnTsinelasRunOut();
  PlayerInteraction& interaction = engine::Required(engine::FindFirst<PlayerInteraction>());
  // If only one condition holds, neither flag is cleared, so a later entry can still score once
  // the other is met.
  if (interaction.isTsinelasRecovered && lataIsDamaged) {
    ScoreSystem::instance->SetScore();
    if (auto* lata = engine::FindFirst<LataScript>()) lata->isDamage = false;
    lataIsDamaged = false;
    engine::Required(engine::FindFirst<PlayerInteraction>()).isTsinelasRecovered = false;
  }
  // Comes after the scoring, so the display is updated on each entry, scored or not.
  ScoreSystem::instance->UpdateUI(true);
}

void SafeBoundsScript::OnTriggerExit2D(engine::Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GameStateManager::instance->InvokePlayerOutBounds();
}

ENGINE_REGISTER(SafeBoundsScript) {
  engine::RegisterComponent<SafeBoundsScript>("SafeBoundsScript").Field("lataIsDamaged", &SafeBoundsScript::lataIsDamaged);
}

}  // namespace game

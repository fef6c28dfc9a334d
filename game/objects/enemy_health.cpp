/*
 * Keeps a health number, shows it and reports the end of the match. Start and the reset handler
 * both go through SetHealth, so the label and the zero check follow each of these changes.
 */
#include "game/objects/enemy_health.h"

#include "engine/data/register.h"
#include "engine/core/text.h"
#include "engine/ui/text.h"
#include "game/objects/game_state_manager.h"

namespace game {

void EnemyHealth::Start() {
  subscriptions_.Join(GameStateManager::OnGameReset, this, &EnemyHealth::ResetHealth);
  SetHealth(maxHealth);
}

// The reset event is static and outlives this object, so its handler must be taken off.
void EnemyHealth::OnDestroy() { subscriptions_.LeaveAll(); }

void EnemyHealth::SetHealth(int health) {
  currentHealth = health;
  healthText->SetText("Enemy: " + engine::text::ToString(health));
  if (health <= 0) {
    GameStateManager& hub = *GameStateManager::instance;
    // Set before the event goes out, so that its listeners already find the match over.
    hub.isGameOver = true;
    hub.InvokeGameOver();
  }
}

ENGINE_REGISTER(EnemyHealth) {
  engine::RegisterComponent<EnemyHealth>("EnemyHealth")
      .Field("maxHealth", &EnemyHealth::maxHealth)
      .Field("currentHealth", &EnemyHealth::currentHealth)
      .Field("healthText", &EnemyHealth::healthText);
}

}  // namespace game

/*
 * Turns contact between the player and a slipper into a higher slipper count. The trigger callback
 * filters by tag, uses the slipper's own isEnabled flag as a latch that lets one contact through,
 * and then looks at whether it is recoverable and selected.
 */
#include "game/objects/player_interaction.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/tsinelas_collision.h"
#include "game/taya_ability/ghost_ability.h"

namespace game {

void PlayerInteraction::Start() { gameObject().AddComponent<GhostAbility>(); }

void PlayerInteraction::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject& object = other.gameObject();
  if (!object.CompareTag("Tsinelas")) return;
  TsinelasCollision& tsinelas = engine::Required(object.GetComponent<TsinelasCollision>());
  if (!tsinelas.isEnabled) return;
  // Cleared before the recoverable test, so a second contact with the same slipper returns above
  // and cannot count it twice.
  tsinelas.isEnabled = false;
  if (auto* circle = object.GetComponent<engine::CircleCollider2D>()) circle->SetEnabled(false);
  if (!tsinelas.isRecoverable) return;
  if (tsinelas.isTsinelasSelected) {
    isTsinelasRecovered = true;
    SFXHandler::Instance->PlaySFX("recover", false);
  }
  engine::Destroy(&object);
  // Reached by any recoverable slipper, selected or not; selection only decides the recovered flag
  // and the sound.
  GameStateManager& hub = *GameStateManager::instance;
  hub.SetTsinelasCount(hub.GetTsinelasCount() + 1);
}

ENGINE_REGISTER(PlayerInteraction) {
  engine::RegisterComponent<PlayerInteraction>("PlayerInteraction")
      .Field("_tsinelasCount", &PlayerInteraction::_tsinelasCount)
      .Field("isTsinelasRecovered", &PlayerInteraction::isTsinelasRecovered);
}

}  // namespace game

/*
 * Puts a short text on the banner when a collider enters whose own object is tagged Player; a
 * differently tagged child object does not count.
 */
#include "game/objects/boundary_script.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/objects/game_state_manager.h"

namespace game {

void BoundaryScript::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  GameStateManager::instance->SetCustomAnnounce("NO!");
}

ENGINE_REGISTER(BoundaryScript) { engine::RegisterComponent<BoundaryScript>("BoundaryScript"); }

}  // namespace game

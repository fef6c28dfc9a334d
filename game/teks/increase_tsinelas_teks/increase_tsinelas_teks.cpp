/*
 * Raises the slipper maximum by one and refills to it through the live game state hub, if there is
 * one.
 */
#include "game/teks/increase_tsinelas_teks/increase_tsinelas_teks.h"

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "game/objects/game_state_manager.h"

namespace game {

void IncreaseTsinelasTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  GameStateManager* hub = GameStateManager::instance.Get();
  if (hub == nullptr) return;
  hub->RemoveAllTsinelasThrown();
  ++hub->maxTsinelasCount;
  // Must follow the increment: a maximum of 3 becomes 4, and the count is then set to 4.
  hub->SetTsinelasCount(hub->maxTsinelasCount);
  engine::Log::Info("TSINELAST INCREASED");
}

ENGINE_REGISTER(IncreaseTsinelasTeks) { engine::RegisterAsset<IncreaseTsinelasTeks>("IncreaseTsinelasTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

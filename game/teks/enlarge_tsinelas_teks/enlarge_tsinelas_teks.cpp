/*
 * Grants one use of the "Enlarge Tsinelas" hand card.
 */
#include "game/teks/enlarge_tsinelas_teks/enlarge_tsinelas_teks.h"

#include "engine/core/log.h"
#include "engine/data/register.h"

namespace game {

void EnlargeTsinelasTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  GrantHandCard("Enlarge Tsinelas");
  // This line tells that the card ran, not that a slot was found.
  engine::Log::Info("TSINELAST ENLARGE");
}

ENGINE_REGISTER(EnlargeTsinelasTeks) { engine::RegisterAsset<EnlargeTsinelasTeks>("EnlargeTsinelasTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

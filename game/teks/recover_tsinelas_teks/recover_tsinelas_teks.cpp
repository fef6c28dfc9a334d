/*
 * Grants one use of the "Recover All Tsinelas" hand card; the result is ignored, so a missing slot
 * goes unreported.
 */
#include "game/teks/recover_tsinelas_teks/recover_tsinelas_teks.h"

#include "engine/data/register.h"

namespace game {

void RecoverTsinelasTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  GrantHandCard("Recover All Tsinelas");
}

ENGINE_REGISTER(RecoverTsinelasTeks) { engine::RegisterAsset<RecoverTsinelasTeks>("RecoverTsinelasTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

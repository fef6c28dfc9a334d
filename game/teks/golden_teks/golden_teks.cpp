/*
 * Grants one use of the "Golden" hand card, or does nothing when that slot is absent.
 */
#include "game/teks/golden_teks/golden_teks.h"

#include "engine/data/register.h"

namespace game {

void GoldenTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  GrantHandCard("Golden");
}

ENGINE_REGISTER(GoldenTeks) { engine::RegisterAsset<GoldenTeks>("GoldenTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

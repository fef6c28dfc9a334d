/*
 * Grants one use of the "Aim Line" hand card; with no hand or no such slot nothing changes.
 */
#include "game/teks/aim_line_teks/aim_line_teks.h"

#include "engine/data/register.h"

namespace game {

void AimLineTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  GrantHandCard("Aim Line");
}

ENGINE_REGISTER(AimLineTeks) { engine::RegisterAsset<AimLineTeks>("AimLineTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

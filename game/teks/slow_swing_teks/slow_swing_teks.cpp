/*
 * Grants one use of the "Slow Swing Meter" hand card, or does nothing without that slot.
 */
#include "game/teks/slow_swing_teks/slow_swing_teks.h"

#include "engine/data/register.h"

namespace game {

void SlowSwingTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  GrantHandCard("Slow Swing Meter");
}

ENGINE_REGISTER(SlowSwingTeks) { engine::RegisterAsset<SlowSwingTeks>("SlowSwingTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

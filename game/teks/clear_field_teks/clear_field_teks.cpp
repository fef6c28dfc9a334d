/*
 * Grants one use of the "Clear Field" hand card, and warns when a hand exists but lacks that slot;
 * a missing hand passes silently.
 */
#include "game/teks/clear_field_teks/clear_field_teks.h"

#include "engine/core/log.h"
#include "engine/data/register.h"

namespace game {

void ClearFieldTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  if (GrantHandCard("Clear Field") == HandGrant::NoSlot) engine::Log::Warning("Clear card not found!");
}

ENGINE_REGISTER(ClearFieldTeks) { engine::RegisterAsset<ClearFieldTeks>("ClearFieldTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

/*
 * Grants one use of the "Ghost Card" hand card and logs the outcome.
 */
#include "game/teks/ghost_teks/ghost_teks.h"

#include "engine/core/log.h"
#include "engine/data/register.h"

namespace game {

void GhostTeks::Execute(engine::SceneObject* /*target*/, int /*amount*/) {
  switch (GrantHandCard("Ghost Card")) {
    case HandGrant::Granted: engine::Log::Info("GHOSTED"); break;
    case HandGrant::NoSlot: engine::Log::Warning("Ghost Card not found!"); break;
    // With no hand there is nothing to grant to, and this passes without a message.
    case HandGrant::NoHand: break;
  }
}

ENGINE_REGISTER(GhostTeks) { engine::RegisterAsset<GhostTeks>("GhostTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

#include "game/objects/taya_ai.h"

#include "engine/data/register.h"

namespace game {

ENGINE_REGISTER(TayaAI) { engine::RegisterComponent<TayaAI>("TayaAI"); }

}  // namespace game

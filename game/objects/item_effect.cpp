#include "game/objects/item_effect.h"

#include "engine/data/register.h"

namespace game {

ENGINE_REGISTER(ItemEffect) {
  engine::RegisterEnum<EffectType>("EffectType", {{"Push", 0}, {"Stun", 1}, {"InvertMove", 2}, {"Golden", 3}, {"Perfect", 4}, {"None", 5}});
  engine::RegisterComponent<ItemEffect>("ItemEffect").Field("effectType", &ItemEffect::effectType);
}

}  // namespace game

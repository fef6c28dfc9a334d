#include "game/objects/lata_script.h"

#include "engine/data/register.h"

namespace game {

ENGINE_REGISTER(LataScript) {
  engine::RegisterComponent<LataScript>("LataScript")
      .Field("isHit", &LataScript::isHit)
      .Field("isPlaced", &LataScript::isPlaced)
      .Field("isLanded", &LataScript::isLanded)
      .Field("canPickUp", &LataScript::canPickUp)
      .Field("isDamage", &LataScript::isDamage)
      .Field("isEvict", &LataScript::isEvict);
}

}  // namespace game

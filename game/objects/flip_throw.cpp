#include "game/objects/flip_throw.h"

#include "engine/data/register.h"

namespace game {

ENGINE_REGISTER(FlipThrow) {
  engine::RegisterComponent<FlipThrow>("FlipThrow").Field("swingSpeed", &FlipThrow::swingSpeed);
}

}  // namespace game

#include "game/objects/player_interaction.h"

#include "engine/data/register.h"

namespace game {

ENGINE_REGISTER(PlayerInteraction) {
  engine::RegisterComponent<PlayerInteraction>("PlayerInteraction")
      .Field("isTsinelasRecovered", &PlayerInteraction::isTsinelasRecovered);
}

}  // namespace game

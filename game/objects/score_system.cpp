#include "game/objects/score_system.h"

#include "engine/core/register.h"
#include "engine/core/world.h"
#include "game/tools/single_instance.h"

namespace game {

void ScoreSystem::Wake() {
  if (!ClaimSingleInstance(instance, *this)) return;
}

ENGINE_REGISTER(ScoreSystem) {
  engine::RegisterComponent<ScoreSystem>("ScoreSystem")
      .Field("currentScore", &ScoreSystem::currentScore)
      .Field("baseScoreMultiplier", &ScoreSystem::baseScoreMultiplier)
      .Field("scoreMultiplier", &ScoreSystem::scoreMultiplier);
}

}  // namespace game

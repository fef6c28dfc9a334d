#include "game/objects/score_system.h"

#include "engine/data/register.h"
#include "engine/core/world.h"

namespace game {

void ScoreSystem::Wake() {
  if (instance && instance.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
}

ENGINE_REGISTER(ScoreSystem) {
  engine::RegisterComponent<ScoreSystem>("ScoreSystem")
      .Field("currentScore", &ScoreSystem::currentScore)
      .Field("baseScoreMultiplier", &ScoreSystem::baseScoreMultiplier)
      .Field("scoreMultiplier", &ScoreSystem::scoreMultiplier);
}

}  // namespace game

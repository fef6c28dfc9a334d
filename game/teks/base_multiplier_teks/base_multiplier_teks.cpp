/*
 * Passes the card's amount, turned from int to float, to the score keeper as a base multiplier
 * change.
 */
#include "game/teks/base_multiplier_teks/base_multiplier_teks.h"

#include <string>

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "game/objects/score_system.h"

namespace game {

void BaseMultiplierTeks::Execute(engine::SceneObject* /*target*/, int amount) {
  ScoreSystem* score = ScoreSystem::instance.Get();
  // With no live score keeper the call ends here, with no log line either.
  if (score == nullptr) return;
  score->SetBaseScoreMultiplier(static_cast<float>(amount), false);
  engine::Log::Info("SetBaseScoreMultiplier +" + std::to_string(amount));
}

ENGINE_REGISTER(BaseMultiplierTeks) { engine::RegisterAsset<BaseMultiplierTeks>("BaseMultiplierTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

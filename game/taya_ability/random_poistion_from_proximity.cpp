/*
 * Puts this object at a random angle on a circle of radius fixedDistance round the target, once at
 * start and again on each score increase.
 */
#include "game/taya_ability/random_poistion_from_proximity.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "game/objects/game_state_manager.h"

namespace game {

void RandomPoistionFromProximity::Start() {
  SetRandomPositionAroundTarget();
  subscriptions_.Join(GameStateManager::OnScoreIncreased, this,
                      &RandomPoistionFromProximity::SetRandomPositionAroundTarget);
}

// Leaves the score event, so it cannot call into this object after it is destroyed.
void RandomPoistionFromProximity::OnDestroy() { subscriptions_.LeaveAll(); }

void RandomPoistionFromProximity::SetRandomPositionAroundTarget() {
  engine::SceneObject* target = targetPosition.Get();
  // Without a target the object stays where it is; a target set later is used at the next score
  // increase.
  if (target == nullptr) return;
  // A full turn in single precision; both ends can be drawn and land on the same point.
  const float angle = engine::Random::Range(0.0f, 6.2831855f);
  // The offset has length 1, so scaling gives the exact distance: angle 0 and distance 2 land at
  // the target plus (2, 0, 0).
  const engine::Vec3 offset{std::cos(angle), std::sin(angle), 0.0f};
  transform().SetPosition(target->transform().position() + offset * fixedDistance);
}

ENGINE_REGISTER(RandomPoistionFromProximity) {
  engine::RegisterComponent<RandomPoistionFromProximity>("RandomPoistionFromProximity")
      .Field("targetPosition", &RandomPoistionFromProximity::targetPosition)
      .Field("fixedDistance", &RandomPoistionFromProximity::fixedDistance)
      .Method("SetRandomPositionAroundTarget", &RandomPoistionFromProximity::SetRandomPositionAroundTarget);
}

}  // namespace game

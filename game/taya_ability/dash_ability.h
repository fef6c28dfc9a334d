#pragma once
// The guard's dash: with the player close, the guard crouches behind a warning ring for half
// a second, then zips at where the player stood, a fixed length in a fixed time, stopping
// short of any wall. The guard hosts all of its routines, so they end with the guard.

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/taya_ability/ability.h"

namespace engine {
class SceneObject;
}

namespace game {

class DashAbility : public Ability {
 public:
  static constexpr std::string_view kTypeName = "DashAbility";

  // The wind-up marker; found by name at start.
  engine::Ref<engine::SceneObject> DashIndicator;
  // The dash's length in units; it is covered in `dashDuration` seconds.
  float dashSpeedMultiplier = 5.0f;
  float dashDuration = 0.8f;
  // Seconds from firing until the dash may fire again.
  float cooldownTime = 10.0f;
  // The dash fires only with the player at most this far away.
  float dashProximityThreshold = 3.0f;

  void UseAbility(TayaAI* ai) override;
  void ResetDefaultStat() override;
  void Start() override;

 private:
  engine::Routine DelayedDashStart(engine::Ref<TayaAI> ai);
  engine::Routine DashCoroutine(engine::Ref<TayaAI> ai, engine::Vec2 direction);
  engine::Routine CooldownRoutine();

  bool isOnCooldown = false;
};

}  // namespace game

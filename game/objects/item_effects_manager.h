#pragma once
// Carries out a played hand card: the hand spends the use, then asks for the effect by the
// card's index. Also gives the aim line back its resting size when the match resets.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/tools/subscriptions.h"

namespace engine {
class Transform;
}

namespace game {

class FlipThrow;
class PlayerMovement;
class TsinelasCollision;

class ItemEffectsManager : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ItemEffectsManager";

  // The throw's aim arrow, which the longer-aim-line card stretches.
  engine::Ref<engine::Transform> _aimLine;
  // Seconds between the starts of successive slipper recalls.
  float delayBetweenEach = 0.1f;

  void Start() override;
  void OnDestroy() override;

  // Runs the effect of `index` at once; an index without an effect does nothing.
  void ExecuteEffectOnIndex(int index);

  void GhostAbility();
  void IncreaseAimLine();
  void SlowSwingMotion();
  void EnlargeTsinelas();
  void RecoverAllTsinelas();
  void GoldenTsinelas();

 private:
  void Reward();
  void ClearField();
  void ResetAimLine();

  engine::Routine SlowSwing();
  engine::Routine RecoverTsinelasCoroutine();
  engine::Routine FlyToPlayer(engine::Ref<TsinelasCollision> tsinelas);

  engine::Ref<FlipThrow> _flipThrow;
  engine::Ref<PlayerMovement> _playerMovement;
  // Kept from the first of overlapping slow-downs, so a repeat never saves the slowed speed.
  std::optional<float> savedSwingSpeed_;
  engine::RoutineHandle slowSwing_;
  Subscriptions subscriptions_;
};

}  // namespace game

#pragma once
// The throw, on the player. The player drags the throw joystick away from where the slipper
// should fly, like pulling a sling; while the finger is down the swing panel slides in and its
// meter sweeps between 1 and 100; letting go freezes the meter, hands the value to the score
// keeper and, after a short wind-up, launches one slipper from the hand at a speed, spin and
// sideways curve that follow from that value. The last slipper is watched until it rests, and
// an empty hand then starts the eviction.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/data/animation_curve.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Animator;
class Body2D;
class LineRenderer;
class SceneObject;
class Sprite;
class Transform;
}  // namespace engine
namespace engine::ui {
class Joystick;
class Text;
}  // namespace engine::ui

namespace game {

class JoystickReleaseListeners;
class LataScript;
class PlayerMovement;
class ShopItemSO;
class SwingBar;
class TsinelasInventory;

class FlipThrow : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "FlipThrow";

  engine::Ref<engine::SceneObject> projectilePrefab;
  engine::Ref<engine::Transform> throwPoint;
  engine::Ref<engine::LineRenderer> aimLine;
  engine::Ref<engine::Transform> aimLine2;  // the aim arrow; may be absent
  engine::Ref<engine::ui::Joystick> joystick;
  std::shared_ptr<engine::Sprite> blackBackground;
  // Every slipper wears its equipped skin: the picture and the hit effect.
  engine::Ref<TsinelasInventory> inventory;
  engine::Ref<engine::ui::Text> swingAccuracyUI;
  engine::Ref<SwingBar> swingBar;
  engine::Ref<engine::Transform> swingbarTransform;
  engine::Ref<JoystickReleaseListeners> joystickRelease;
  float forceMultiplier = 5.0f;
  float spinForce = 10.0f;
  float swingSpeed = 50.0f;
  bool isEnlargeTsinelas = false;
  bool isGoldenTsinelas = false;
  engine::AnimationCurve swingCurve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};

  void OnJoystickDragStart();
  void OnJoystickRelease();
  void StartSwingAccuracy();
  void StopSwingAccuracy();
  void ShowSwingBar(float time);

  // The meter value for a tween value t in [0, 1]: two decimals, 1.00 to 100.00.
  float MeterValue(float t) const;
  static float GetThrowForce(float accuracyPercentage);
  static float GetBounceForceByAccuracy(float accuracyPercentage);
  void ConsumablesForTsinelas(engine::SceneObject& newProjectile);
  void ThrowProjectile(engine::Vec2 direction, float force, float curveDirection);

  float GetAccuracyPercentage() const { return accuracyPercentage; }
  bool IsDragging() const { return isDragging; }
  bool IsSwingBarOpen() const { return isSwingBarOpen; }
  bool CanInput() const { return canInput; }
  bool IsWindingUp() const { return windUp.IsRunning(); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool GateHolds() const;
  void BeginDrag();
  void EndDrag();
  void HandleInput();
  void HandleSwingBarUI();
  void TurnArrow(engine::Vec2 aim);
  engine::Routine HideSwingBar(float time);
  engine::Routine ThrowAnimation(engine::Vec2 direction, float force, float curveDirection);
  engine::Routine CameraLookAtTsinelasThrown(engine::Ref<engine::SceneObject> newProjectile);
  engine::Routine TrackTsinelasState(engine::Ref<engine::Body2D> rb);
  PlayerMovement& Movement();
  const ShopItemSO* EquippedSkin() const;

  engine::TweenHandle shakeTween;
  engine::TweenHandle uiTrasformTween;
  engine::Ref<LataScript> lata;
  bool isSwingBarOpen = false;
  bool isDragging = false;
  bool canInput = true;
  engine::Vec2 startPoint;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Body2D> rb;
  engine::Vec2 lastJoystickInput;
  float accuracyPercentage = 0.0f;
  engine::RoutineHandle throws;
  engine::TweenHandle accuracyTween;
  // The wind-up from a release to its launch. A press is refused while it runs, so a tap in
  // that half second can never launch a slipper the hand no longer holds.
  engine::RoutineHandle windUp;
};

}  // namespace game

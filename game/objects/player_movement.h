#pragma once
// Moves the player's character: keyboard axes plus the active move joystick give a unit
// direction, a force pushes the body every physics step, the speed is capped, friction brakes
// it without input, the sprite faces the way it moves, a direction arrow sits under it and
// footsteps sound. Other parts of the match steer the player through the public fields.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/tools/subscriptions.h"

namespace engine {
class Animator;
class Body2D;
class Routine;
class SceneObject;
class SpriteRenderer;
}  // namespace engine
namespace engine::ui {
class DynamicJoystick;
class FixedJoystick;
class Joystick;
}  // namespace engine::ui

namespace game {

class PlayerMovement : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "PlayerMovement";

  engine::Ref<engine::ui::DynamicJoystick> joystick;
  engine::Ref<engine::ui::FixedJoystick> fixedJoystick;
  engine::Ref<engine::ui::Joystick> activeJoystick;
  engine::Ref<engine::SceneObject> trailDust;
  engine::Ref<engine::SceneObject> directionIndicatorOrigin;
  engine::Ref<engine::SceneObject> directionIndicator;
  float moveForce = 10.0f;
  float maxSpeed = 5.0f;
  float friction = 0.9f;
  bool isPlayerTargetable = false;
  bool isMovementInverted = false;
  bool isEnabled = false;

  void StopPlayer();
  void TripPlayer();
  void InvertMovement(float duration);
  void Dash();
  void SpawnRule();
  void TrailDust();
  engine::Vec2 GetMovement() const { return movementInput; }

  void Start() override;
  void Update() override;
  void PhysicsUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine AccessOffSet();
  engine::Routine InvertMovementRoutine(float duration);
  engine::Routine InitializeDash();
  engine::Routine ReEnableMovement(float time);
  void HandleAnimation();
  void HandleSpriteFlip();
  void UpdateDirectionIndicator();
  void ResetStats();

  engine::Ref<engine::Body2D> rb;
  engine::Vec2 movementInput;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  float stepTimer = 0.0f;
  Subscriptions subscriptions_;
};

// Three stat upgrades that controls may be bound to.
class UpgradeManager : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "UpgradeManager";
  engine::Ref<PlayerMovement> _playerMovement;

  void IncreaseControl();
  void IncreaseMaxSpeed();
  void IncreaseTsinelas();
};

// A dust puff; its animation ends by removing it.
class TraiDust : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TraiDust";
  void DestroSelf();
};

}  // namespace game

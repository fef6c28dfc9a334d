/*
 * Turns input into forces on a physics body in two stages: Update stores a direction in
 * movementInput, and PhysicsUpdate spends it at the fixed step. The spawn pause, inverted controls
 * and the dash are routines that change a flag, wait and change it back. Start must have cached
 * the components before either stage runs, and isEnabled gates both. The upgrade methods near the
 * end change the force, speed and friction fields that PhysicsUpdate reads on its next step.
 */
#include "game/objects/player_movement.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/body2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/routine/waits.h"
#include "engine/tween/tween.h"
#include "engine/ui/joystick.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/game_state_manager.h"

namespace game {

using engine::Vec2;

void PlayerMovement::Start() {
  animator = GetComponent<engine::Animator>();
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  rb = GetComponent<engine::Body2D>();
  // With the body's own damping off, braking without input comes from the friction factor in
  // PhysicsUpdate alone.
  rb->linearDamping = 0.0f;
  subscriptions_.Join(GameStateManager::OnGameOver, this, &PlayerMovement::SpawnRule);
  subscriptions_.Join(GameStateManager::OnGameReset, this, &PlayerMovement::SpawnRule);
  subscriptions_.Join(GameStateManager::OnGameReset, this, &PlayerMovement::ResetStats);
  StartRoutine(AccessOffSet());
}

// The events were joined with this, so they must be left before the component goes, or a later
// event would call into a dead object.
void PlayerMovement::OnDestroy() { subscriptions_.LeaveAll(); }

void PlayerMovement::Update() {
  // While disabled, the last movementInput is kept rather than cleared, and animation, flip and
  // arrow are not refreshed.
  if (!isEnabled) return;
  engine::ui::Joystick& stick = *activeJoystick;
  // Keyboard and stick are summed, so they can cancel: 1 and -1 give 0. A sum above 1 does not
  // matter, because the vector is normalized below: (2, 0) becomes (1, 0).
  float x = engine::Input::GetAxisRaw("Horizontal") + stick.Horizontal();
  float y = engine::Input::GetAxisRaw("Vertical") + stick.Vertical();
  if (isMovementInverted) {
    x = -x;
    y = -y;
  }
  Vec2 v{x, y};
  // Any deflection moves at full force: only the direction counts.
  movementInput = v.Magnitude() > 0.00001f ? v.Normalized() : Vec2{};
  HandleAnimation();
  HandleSpriteFlip();
  UpdateDirectionIndicator();
}

// Uses the body's real speed, not the input, so the animation follows the slide to a stop after
// the input ends.
void PlayerMovement::HandleAnimation() { animator->SetFloat("speed", rb->velocity().Magnitude()); }

// Keeps the last facing while the movement is mostly vertical: (0.05, 3) matches no branch. Only a
// near standstill such as (0.05, 0.02) resets the sprite to unflipped.
void PlayerMovement::HandleSpriteFlip() {
  Vec2 v = rb->velocity();
  engine::SpriteRenderer& sprite = *spriteRenderer;
  if (v.x > 0.1f) {
    sprite.flipX = false;
  } else if (v.x < -0.1f) {
    sprite.flipX = true;
  } else if (v.Magnitude() < 0.1f) {
    sprite.flipX = false;
  }
}

void PlayerMovement::UpdateDirectionIndicator() {
  engine::SceneObject* arrow = directionIndicator.Get();
  engine::SceneObject* origin = directionIndicatorOrigin.Get();
  if (arrow == nullptr || origin == nullptr) return;
  engine::SpriteRenderer& arrowSprite = engine::Required(arrow->GetComponent<engine::SpriteRenderer>());
  if (movementInput.Magnitude() > 0.1f) {
    arrowSprite.SetEnabled(true);
    // The 90 degrees taken off suit an arrow picture that points up when unrotated: input (0, 1)
    // gives 90 - 90 = 0, input (1, 0) gives -90.
    float angle = std::atan2(movementInput.y, movementInput.x) * engine::kRad2Deg - 90.0f;
    arrow->transform().SetEulerAngles({0.0f, 0.0f, angle});
    engine::Vec3 o = origin->transform().position();
    Vec2 unit = movementInput.Normalized();
    arrow->transform().SetPosition({o.x + 0.5f * unit.x, o.y + 0.5f * unit.y, o.z});
  } else {
    arrowSprite.SetEnabled(false);
  }
}

void PlayerMovement::PhysicsUpdate() {
  if (!isEnabled) return;
  engine::Body2D& body = *rb;
  if (movementInput == Vec2{}) {
    // The factor applies once per physics step: at 0.9 a speed of 5 falls to 4.5, then 4.05. A
    // factor of 0 stops the body at once.
    body.SetVelocity(body.velocity() * friction);
    // A timer at zero makes the first moving step of the next walk sound at once.
    stepTimer = 0.0f;
    return;
  }
  body.AddForce(movementInput * moveForce);
  Vec2 v = body.velocity();
  // Only the length is cut, not the direction: (6, 8) has length 10, and with a cap of 5 it
  // becomes (3, 4).
  if (v.Magnitude() > maxSpeed) body.SetVelocity(v.Normalized() * maxSpeed);
  stepTimer -= engine::Time::fixedDeltaTime();
  if (stepTimer <= 0.0f) {
    SFXHandler::Instance->PlaySFX("step", false);
    stepTimer = engine::Random::Range(0.3f, 0.45f);
  }
}

// Clears the stored direction along with the speed, so a physics step that runs before the next
// Update does not push with the old input.
void PlayerMovement::StopPlayer() {
  rb->SetVelocity({});
  movementInput = {};
}

void PlayerMovement::TripPlayer() {
  animator->SetTrigger("trip");
  SFXHandler::Instance->PlaySFX("drop bok", false);
}

void PlayerMovement::InvertMovement(float duration) { StartRoutine(InvertMovementRoutine(duration)); }

void PlayerMovement::Dash() { StartRoutine(InitializeDash()); }

void PlayerMovement::SpawnRule() { StartRoutine(AccessOffSet()); }

void PlayerMovement::TrailDust() {
  engine::Instantiate(*trailDust, transform().position(), {0.0f, 0.0f, 45.0f});
}

// Stops the player once and keeps it untargetable for two seconds. isEnabled is not touched, so
// input can move the player again during the wait.
engine::Routine PlayerMovement::AccessOffSet() {
  StopPlayer();
  isPlayerTargetable = false;
  co_await engine::Seconds(2.0f);
  isPlayerTargetable = true;
}

engine::Routine PlayerMovement::InvertMovementRoutine(float duration) {
  isMovementInverted = true;
  co_await engine::Seconds(duration);
  isMovementInverted = false;
}

engine::Routine PlayerMovement::InitializeDash() {
  // The telegraph: the arrow fades in, then the dash.
  engine::SpriteRenderer& arrowSprite = engine::Required(directionIndicator->GetComponent<engine::SpriteRenderer>());
  std::shared_ptr<engine::Material> material = arrowSprite.material();
  material->SetFloat("_FadeAmount", 1.0f);
  // The fade lasts as long as the wait below, so the arrow is fully faded in when the dash begins.
  engine::Tween::MaterialFloat(this, material, "_FadeAmount", 0.0f, 0.5f);
  co_await engine::Seconds(0.5f);
  // Movement has to be off during the dash: PhysicsUpdate would otherwise cut the speed of 15 down
  // to maxSpeed, or brake it when there is no input.
  isEnabled = false;
  engine::Body2D& body = *rb;
  Vec2 v = body.velocity();
  // A player standing still has no direction to normalize, so the dash then goes to the right.
  Vec2 direction = v.Magnitude() > 0.00001f ? v.Normalized() : Vec2{1.0f, 0.0f};
  body.SetVelocity(direction * 15.0f);
  engine::Log::Info("PLAYER DASH");
  // 0.2 seconds at speed 15 covers about 3 units if nothing is in the way; after that the cap and
  // friction apply again.
  StartRoutine(ReEnableMovement(0.2f));
}

engine::Routine PlayerMovement::ReEnableMovement(float time) {
  co_await engine::Seconds(time);
  isEnabled = true;
}

// Takes back the force and speed upgrades. The values match the defaults in the header and have to
// change together with them.
void PlayerMovement::ResetStats() {
  moveForce = 10.0f;
  maxSpeed = 5.0f;
}

// Lower friction brakes harder, since it is the share of speed kept per step. It stops at 0
// because a negative factor would reverse the velocity on each step.
void UpgradeManager::IncreaseControl() {
  PlayerMovement& m = *_playerMovement;
  m.moveForce += 5.0f;
  float f = m.friction - 0.05f;
  m.friction = f <= 0.0f ? 0.0f : f;
}

void UpgradeManager::IncreaseMaxSpeed() { _playerMovement->maxSpeed += 1.0f; }

// The maximum is raised before the count is set from it, so the extra slipper is available at
// once: a maximum of 3 becomes 4, and the count is set to 4.
void UpgradeManager::IncreaseTsinelas() {
  GameStateManager& hub = *GameStateManager::instance;
  hub.RemoveAllTsinelasThrown();
  hub.maxTsinelasCount += 1;
  hub.SetTsinelasCount(hub.maxTsinelasCount);
}

void TraiDust::DestroSelf() { engine::Destroy(&gameObject()); }

ENGINE_REGISTER(PlayerMovement) {
  engine::RegisterComponent<PlayerMovement>("PlayerMovement")
      .Field("joystick", &PlayerMovement::joystick)
      .Field("fixedJoystick", &PlayerMovement::fixedJoystick)
      .Field("activeJoystick", &PlayerMovement::activeJoystick)
      .Field("trailDust", &PlayerMovement::trailDust)
      .Field("directionIndicatorOrigin", &PlayerMovement::directionIndicatorOrigin)
      .Field("directionIndicator", &PlayerMovement::directionIndicator)
      .Field("moveForce", &PlayerMovement::moveForce)
      .Field("maxSpeed", &PlayerMovement::maxSpeed)
      .Field("friction", &PlayerMovement::friction)
      .Field("isPlayerTargetable", &PlayerMovement::isPlayerTargetable)
      .Field("isMovementInverted", &PlayerMovement::isMovementInverted)
      .Field("isEnabled", &PlayerMovement::isEnabled)
      .Method("TrailDust", &PlayerMovement::TrailDust)
      .Method("Dash", &PlayerMovement::Dash)
      .Method("TripPlayer", &PlayerMovement::TripPlayer);
  engine::RegisterComponent<UpgradeManager>("UpgradeManager")
      .Field("_playerMovement", &UpgradeManager::_playerMovement)
      .Method("IncreaseControl", &UpgradeManager::IncreaseControl)
      .Method("IncreaseMaxSpeed", &UpgradeManager::IncreaseMaxSpeed)
      .Method("IncreaseTsinelas", &UpgradeManager::IncreaseTsinelas);
  engine::RegisterComponent<TraiDust>("TraiDust").Method("DestroSelf", &TraiDust::DestroSelf);
}

}  // namespace game

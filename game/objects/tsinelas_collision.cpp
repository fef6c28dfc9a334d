/*
 * Runs one slipper from its start to its removal, following the hub's selection and bounds events
 * and knocking the can it hits. Start subscribes and launches the timer, the bounds events add the
 * slipper to the camera's target group or take it out, and OnDestroy undoes both. isRecoverable is
 * the switch between phases: once it is set, contacts no longer push the can.
 */
#include "game/objects/tsinelas_collision.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/routine/waits.h"
#include "game/objects/game_state_manager.h"

namespace game {

void TsinelasCollision::Start() {
  ctg = engine::FindFirst<engine::CameraTargetGroup>();
  // Filled before the bounds events are joined, because the same member record is used both to add
  // and to remove this slipper.
  target.object = &gameObject();
  isTsinelasSelected = true;
  isEnabled = true;
  // Joined after the launch that made this slipper raised its selection change, so the newest
  // slipper starts selected and only later launches unselect it.
  subscriptions_.Join(GameStateManager::OnSelectedTsinelasChanged, this, &TsinelasCollision::UnselectTsinelas);
  subscriptions_.Join(GameStateManager::OnPlayerOutBounds, this, &TsinelasCollision::AddOnCamera);
  subscriptions_.Join(GameStateManager::OnPlayerInsideBounds, this, &TsinelasCollision::RemoveOnCamera);
  tsinelasCollider = GetComponent<engine::Collider2D>();
  StartRoutine(IsRecoverableAuto());
}

void TsinelasCollision::OnDestroy() {
  // Runs whether or not the slipper was ever added, so that the group is not left framing an
  // object that is going away.
  RemoveOnCamera();
  subscriptions_.LeaveAll();
}

void TsinelasCollision::UnselectTsinelas() {
  isTsinelasSelected = false;
  spriteRenderer->material()->SetFloat("_OutlineAlpha", 0.0f);
}

void TsinelasCollision::AddOnCamera() { ctg->AddMember(target); }

void TsinelasCollision::RemoveOnCamera() {
  // The group may already be gone when a scene is torn down, hence the check before use.
  if (engine::CameraTargetGroup* group = ctg.Get()) group->RemoveMember(target);
}

engine::Routine TsinelasCollision::IsRecoverableAuto() {
  co_await engine::Seconds(1.75f);
  // If a hit has set the flag earlier, setting it again changes nothing.
  isRecoverable = true;
}

void TsinelasCollision::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.CompareTag("Can") || isRecoverable) return;
  engine::Body2D* canBody = collision.body.Get();
  // A can without a body cannot be pushed, and it gets no hit effect either.
  if (canBody == nullptr) return;
  const engine::Vec3 here = transform().position();
  if (engine::SceneObject* effect = tsinelasEffect.Get()) engine::Instantiate(*effect, here, {0.0f, 0.0f, 0.0f});
  // Taken in 3D, as positions are: a difference in depth shortens the push in the plane.
  const engine::Vec3 away = (canBody->transform().position() - here).Normalized();
  // With the can 3 to the right and 4 away in depth, away is (0.6, 0, 0.8), so the push is 0.6 of
  // bounceForce; at equal depth it would be the full force.
  canBody->AddImpulse(engine::Vec2{away.x, away.y} * bounceForce);
  canBody->AddAngularImpulse(engine::Random::Range(-spinForce, spinForce));
}

ENGINE_REGISTER(TsinelasCollision) {
  engine::RegisterComponent<TsinelasCollision>("TsinelasCollision")
      .Field("bounceForce", &TsinelasCollision::bounceForce)
      .Field("spinForce", &TsinelasCollision::spinForce)
      .Field("spriteRenderer", &TsinelasCollision::spriteRenderer)
      .Field("isRecoverable", &TsinelasCollision::isRecoverable)
      .Field("isTsinelasSelected", &TsinelasCollision::isTsinelasSelected)
      .Field("isGolden", &TsinelasCollision::isGolden)
      .Field("isEnlarged", &TsinelasCollision::isEnlarged)
      .Field("isEnabled", &TsinelasCollision::isEnabled)
      .Field("tsinelasEffect", &TsinelasCollision::tsinelasEffect);
}

}  // namespace game

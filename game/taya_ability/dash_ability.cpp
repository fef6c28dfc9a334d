#include "game/taya_ability/dash_ability.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/layer_mask.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/physics/physics2d.h"
#include "engine/routine/waits.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/after_image_effect.h"
#include "game/objects/score_system.h"
#include "game/objects/taya_ai.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

void SetTrail(const TayaAI& ai, bool on) {
  if (AfterImageEffect* trail = ai.GetComponent<AfterImageEffect>()) trail->isActive = on;
}

}  // namespace

void DashAbility::Start() {
  // A match starts from the reset values, not the defaults above.
  ResetDefaultStat();
  // The ring is found only while it is on, so the scene leaves it on and the dash hides it.
  if (engine::SceneObject* indicator = engine::FindObject("DashIndicator")) {
    DashIndicator = indicator;
    indicator->SetActive(false);
  }
  JoinGameReset();
}

void DashAbility::ResetDefaultStat() {
  dashSpeedMultiplier = 6.0f;
  dashDuration = 0.6f;
  cooldownTime = 10.0f;
  dashProximityThreshold = 3.0f;
}

void DashAbility::UseAbility(TayaAI* ai) {
  if (ai == nullptr || !ai->rb || isOnCooldown) return;
  const Vec2 guard = ai->transform().position().xy();
  const Vec2 player = ai->playerPosition->position().xy();
  if ((guard - player).Magnitude() > dashProximityThreshold) return;

  isOnCooldown = true;
  ai->StartRoutine(CooldownRoutine());
  if (engine::SceneObject* indicator = DashIndicator.Get()) {
    indicator->SetActive(true);
    ai->ChargeAnimation(true);
    // Frozen where it stands, whatever the chase step keeps asking of its velocity.
    ai->rb->SetSimulated(false);
  }
  ai->StartRoutine(DelayedDashStart(ai));
}

engine::Routine DashAbility::CooldownRoutine() {
  // The wait is fixed when it starts: a cooldown lowered meanwhile counts from the next dash.
  co_await engine::Seconds(cooldownTime);
  isOnCooldown = false;
}

engine::Routine DashAbility::DelayedDashStart(engine::Ref<TayaAI> ai) {
  co_await engine::Seconds(0.5f);
  if (engine::SceneObject* indicator = DashIndicator.Get()) {
    indicator->SetActive(false);
    ai->ChargeAnimation(false);
    ai->rb->SetSimulated(true);
  }
  // Aimed at where the player stands once the wind-up is over, not where they stood before.
  Vec3 toPlayer = ai->playerPosition->position() - ai->transform().position();
  const float length = toPlayer.Magnitude();
  toPlayer = length > 1e-5f ? toPlayer / length : Vec3{};
  SFXHandler::Instance->PlaySFX("tayadash", false);
  ai->StartRoutine(DashCoroutine(ai, toPlayer.xy()));
}

engine::Routine DashAbility::DashCoroutine(engine::Ref<TayaAI> ai, Vec2 direction) {
  float elapsed = 0.0f;
  const float speed = dashSpeedMultiplier / dashDuration;
  ai->rb->SetBodyType(engine::BodyType2D::Kinematic);
  ai->rb->SetVelocity({0, 0});
  const int wallMask = engine::LayerMask::GetMask("Walls");
  SetTrail(*ai, true);

  const float step = engine::Time::kFixedDeltaTime;
  // One step's travel is tested ahead before it is made, so even a fast dash never enters a
  // wall between two steps.
  while (elapsed < dashDuration) {
    const Vec2 from = ai->rb->position();
    if (engine::Physics2D::Raycast(from, direction, speed * step, wallMask)) break;
    ai->rb->MovePosition(from + direction * speed * step);
    elapsed += step;
    co_await engine::NextPhysicsStep();
  }

  SetTrail(*ai, false);
  ai->rb->SetBodyType(engine::BodyType2D::Dynamic);
  ai->rb->SetVelocity({0, 0});
  ScoreSystem::instance->SetMultiplier(0.1f);
}

ENGINE_REGISTER(DashAbility) {
  engine::RegisterComponent<DashAbility>("DashAbility")
      .Base<Ability>()
      .Field("DashIndicator", &DashAbility::DashIndicator)
      .Field("dashSpeedMultiplier", &DashAbility::dashSpeedMultiplier)
      .Field("dashDuration", &DashAbility::dashDuration)
      .Field("cooldownTime", &DashAbility::cooldownTime)
      .Field("dashProximityThreshold", &DashAbility::dashProximityThreshold);
}

}  // namespace game

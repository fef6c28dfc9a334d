/*
 * Steers a body in flight with a timed sideways force and a steady drag. Start launches
 * ApplyCurveMotion, which pushes once per physics step until curveDuration has passed, while
 * ApplyStoppingLogic slows the body in the same steps and goes on after the wobble ends. Both work
 * on the one body that Start looks up.
 */
#include "game/objects/curve_throw_controller.h"

#include <cmath>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collision2d.h"
#include "engine/routine/routine.h"
#include "engine/routine/waits.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265f;
}

// How far the accuracy lies from 50, from 0 to 1: 50 gives 0, 75 gives 0.5, and 0 or 100 gives 1.
// At 75 the extra strength is 42.5 and the wobble speed 40.
float CurveThrowController::Distance() const {
  const float a = std::fabs(accuracyPercentage - 50.0f) / 50.0f;
  return a < 1.0f ? a : 1.0f;
}
float CurveThrowController::ExtraStrength() const { return 30.0f + 25.0f * Distance(); }
float CurveThrowController::WobbleSpeed() const { return 25.0f + 30.0f * Distance(); }

void CurveThrowController::Start() {
  rb = GetComponent<engine::Body2D>();
  StartRoutine(ApplyCurveMotion());
}

engine::Routine CurveThrowController::ApplyCurveMotion() {
  // Strength and speed are fixed here for the whole flight, so SetCurve has to come first.
  const float strength = curveStrength + ExtraStrength();
  const float speed = WobbleSpeed();
  float elapsed = 0.0f;
  // A curveDuration of zero skips the loop, and with it the division below.
  while (elapsed < curveDuration) {
    const float x = curveDirection * std::sin(elapsed / curveDuration * speed * kPi) * strength;
    rb->AddForce({x, 0.0f});
    elapsed += engine::Time::fixedDeltaTime();
    co_await engine::NextPhysicsStep();
  }
}

void CurveThrowController::ApplyStoppingLogic() {
  engine::Body2D& body = *rb;
  const engine::Vec2 v = body.velocity();
  if (!hasStopped && v.Magnitude() < stopThreshold) {
    body.SetVelocity({0.0f, 0.0f});
    body.SetAngularVelocity(0.0f);
    hasStopped = true;
    return;
  }
  // With drag 1 and a step of 0.02 seconds the body keeps 98 percent of its speed.
  body.SetVelocity(v * (1.0f - drag * engine::Time::fixedDeltaTime()));
}

void CurveThrowController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (collision.CompareTag(stopSpinTag)) rb->SetAngularVelocity(0.0f);
}

ENGINE_REGISTER(CurveThrowController) {
  engine::RegisterComponent<CurveThrowController>("CurveThrowController")
      .Field("curveStrength", &CurveThrowController::curveStrength)
      .Field("curveDuration", &CurveThrowController::curveDuration)
      .Field("drag", &CurveThrowController::drag)
      .Field("stopThreshold", &CurveThrowController::stopThreshold)
      .Field("accuracyPercentage", &CurveThrowController::accuracyPercentage)
      .Field("stopSpinTag", &CurveThrowController::stopSpinTag);
}

}  // namespace game

/*
 * Turns a press, drag and release of mouse button 0 into one impulse on a body. Update runs the
 * whole gesture: the press fixes the start point, holding moves the far end of the aim line, and
 * the release throws and hides the line. isDragging carries the gesture from frame to frame and
 * holds back the stop check until the release.
 */
#include "game/objects/throw_controller.h"

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/input/input.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collision2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"

namespace game {

namespace {
// Shorter pulls have no direction worth throwing along.
constexpr float kShortestPull = 0.00001f;
}  // namespace

engine::Vec2 ThrowController::PointerInWorld() {
  const engine::Vec2 screen = engine::Input::mousePosition();
  const engine::Vec3 world = engine::Required(engine::Camera::main()).ScreenToWorldPoint({screen.x, screen.y, 0});
  return {world.x, world.y};
}

void ThrowController::Update() {
  if (engine::Input::GetMouseButtonDown(0)) {
    startPoint = PointerInWorld();
    isDragging = true;
    if (aimLine) {
      aimLine->SetPositionCount(2);
      aimLine->SetPosition(0, {startPoint.x, startPoint.y, 0});
    }
  }
  if (engine::Input::GetMouseButton(0) && isDragging && aimLine) {
    const engine::Vec2 now = PointerInWorld();
    aimLine->SetPosition(1, {now.x, now.y, 0});
  }
  if (engine::Input::GetMouseButtonUp(0) && isDragging) {
    // Pulled back from the start point: the throw goes the other way.
    const engine::Vec2 pull = startPoint - PointerInWorld();
    const float length = pull.Magnitude();
    // The impulse grows in step with the pull. Pressing at (2, 1) and releasing at (0, 1) gives a
    // pull of (2, 0), so the default multiplier of 5 makes the impulse (10, 0).
    if (length >= kShortestPull) rb->AddImpulse(pull.Normalized() * (length * forceMultiplier));
    // The sign follows the throw's horizontal direction; a straight vertical pull counts as
    // rightward and takes the negative spin.
    rb->AddAngularImpulse(pull.x >= 0.0f ? -spinForce : spinForce);
    rb->linearDamping = drag;
    if (aimLine) aimLine->SetPositionCount(0);
    isDragging = false;
  }
  // Damping only shrinks the speed toward zero, so the last crawl is cut off here together with
  // any remaining spin.
  if (!isDragging && rb->velocity().Magnitude() < stopThreshold) {
    rb->SetVelocity({0, 0});
    rb->SetAngularVelocity(0);
  }
}

void ThrowController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (collision.CompareTag(stopSpinTag)) rb->SetAngularVelocity(0);
}

ENGINE_REGISTER(ThrowController) {
  engine::RegisterComponent<ThrowController>("ThrowController")
      .Field("rb", &ThrowController::rb)
      .Field("forceMultiplier", &ThrowController::forceMultiplier)
      .Field("drag", &ThrowController::drag)
      .Field("stopThreshold", &ThrowController::stopThreshold)
      .Field("spinForce", &ThrowController::spinForce)
      .Field("aimLine", &ThrowController::aimLine)
      .Field("stopSpinTag", &ThrowController::stopSpinTag);
}

}  // namespace game

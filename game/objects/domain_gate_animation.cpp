/*
 * Drops an object from above onto the place where it stands, then shakes it. Enabling the object
 * starts the fall, and AnimateGateFall is also registered by name.
 */
#include "game/objects/domain_gate_animation.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "engine/tween/tween.h"

namespace game {

void DomainGateAnimation::OnEnable() { AnimateGateFall(); }

void DomainGateAnimation::AnimateGateFall() {
  engine::Transform& t = transform();
  // The current position becomes the landing point, so the gate must be at rest when this runs.
  // With fallDistance 10, a gate at y 2 starts from y 12.
  targetPosition = t.position();
  t.SetPosition(targetPosition + engine::Vec3{0.0f, fallDistance, 0.0f});
  engine::Ref<engine::Transform> gate = &t;
  engine::Tween::Move(t, targetPosition, fallDuration)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([gate] {
        // The landing: a short fading rattle, each jolt in a fresh direction.
        engine::Tween::ShakePosition(*gate, 0.2f, 0.2f, 10, 90.0f, false, true, engine::ShakeRandomness::Full);
      });
}

ENGINE_REGISTER(DomainGateAnimation) {
  engine::RegisterComponent<DomainGateAnimation>("DomainGateAnimation")
      .Field("fallDistance", &DomainGateAnimation::fallDistance)
      .Field("fallDuration", &DomainGateAnimation::fallDuration)
      .Method("AnimateGateFall", &DomainGateAnimation::AnimateGateFall);
}

}  // namespace game

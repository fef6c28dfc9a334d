/*
 * Sways an object by chasing a moving target tilt. OnEnable draws fresh numbers, replacing
 * whatever the registered fields held, and Update reads them every frame. The target's x follows a
 * sine and its y a cosine of the same time, so it circles, while z is drawn back to zero.
 */
#include "game/objects/card_idle_animation.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"

namespace game {

void CardIdleAnimation::OnEnable() {
  autoTiltAmount = engine::Random::Range(12.0f, 20.0f);
  tiltSpeed = engine::Random::Range(13.0f, 20.0f);
  indexOffset = engine::Random::Range(3.0f, 5.0f);
}

void CardIdleAnimation::Update() {
  const float s = engine::Time::time() + indexOffset;
  const engine::Vec3 target{autoTiltAmount * std::sin(s), autoTiltAmount * std::cos(s), 0.0f};
  // The share of the remaining angle covered this frame: tiltSpeed 15 over 0.02 seconds gives 0.3.
  // The clamp keeps a long frame from overshooting the target.
  const float step = engine::mathf::Clamp01(tiltSpeed * engine::Time::deltaTime());
  engine::Transform& t = transform();
  const engine::Vec3 now = t.eulerAngles();
  // DeltaAngle goes the short way round, so 350 to 10 is +20 and not -340.
  t.SetEulerAngles({now.x + engine::mathf::DeltaAngle(now.x, target.x) * step, now.y + engine::mathf::DeltaAngle(now.y, target.y) * step,
                    now.z + engine::mathf::DeltaAngle(now.z, target.z) * step});
}

ENGINE_REGISTER(CardIdleAnimation) {
  engine::RegisterComponent<CardIdleAnimation>("CardIdleAnimation")
      .Field("autoTiltAmount", &CardIdleAnimation::autoTiltAmount)
      .Field("tiltSpeed", &CardIdleAnimation::tiltSpeed)
      .Field("indexOffset", &CardIdleAnimation::indexOffset);
}

}  // namespace game

/*
 * Plays one full pass of the banner for each enabling: the reset puts it at its starting side,
 * then a single tween sequence carries it in, holds it, carries it out and switches the object
 * off. Wake must have stored the resting place first, since every position is computed from it.
 */
#include "game/objects/state_component_animation.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/audio/sfx_handler.h"

namespace game {

void StateComponentAnimation::Wake() {
  originalPosition = transform().localPosition();
  originalScale = transform().localScale();
}

void StateComponentAnimation::OnEnable() {
  ResetUIState();
  PlayActivateAnimation();
}

// Starts from the stored values, not the current ones, so an interrupted pass leaves no drift.
void StateComponentAnimation::ResetUIState() {
  engine::Transform& t = transform();
  t.SetLocalPosition({originalPosition.x + offscreenOffset, originalPosition.y, originalPosition.z});
  t.SetLocalScale(originalScale);
  // An animation cut short by the banner being switched off must not finish into this one.
  engine::Tween::Kill(&t);
  gameObject().SetActive(true);
}

// With the default values and a resting x of 0, the banner goes from 1000 to 0, waits and leaves
// to -1000, 2.5 seconds in all. The punch is started from a callback, so it plays during the stay
// without lengthening it.
void StateComponentAnimation::PlayActivateAnimation() {
  engine::Transform& t = transform();
  engine::Ref<engine::Transform> ref = &t;
  engine::Ref<StateComponentAnimation> self = this;
  const engine::Vec3 punch{punchScale, punchScale, punchScale};
  const float punchSeconds = punchDuration;
  engine::Tween::Sequence(this)
      .SetTarget(&t)
      .Append(engine::Tween::LocalMoveX(t, originalPosition.x, moveDuration).SetEase(engine::Ease::OutBack))
      .AppendCallback([ref, punch, punchSeconds] {
        SFXHandler::Instance->PlaySFX("whoosh1", false);
        engine::Tween::PunchScale(*ref, punch, punchSeconds, 10, 1.0f);
      })
      .AppendInterval(stayDuration)
      .AppendCallback([] { SFXHandler::Instance->PlaySFX("whoosh2", false); })
      .Append(engine::Tween::LocalMoveX(t, originalPosition.x - offscreenOffset, moveDuration)
                  .SetEase(engine::Ease::InBack))
      .OnComplete([self] { self->gameObject().SetActive(false); });
}

ENGINE_REGISTER(StateComponentAnimation) {
  engine::RegisterComponent<StateComponentAnimation>("StateComponentAnimation")
      .Field("moveDuration", &StateComponentAnimation::moveDuration)
      .Field("stayDuration", &StateComponentAnimation::stayDuration)
      .Field("offscreenOffset", &StateComponentAnimation::offscreenOffset)
      .Field("punchScale", &StateComponentAnimation::punchScale)
      .Field("punchDuration", &StateComponentAnimation::punchDuration);
}

}  // namespace game

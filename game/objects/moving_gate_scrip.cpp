#include "game/objects/moving_gate_scrip.h"

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/tween/tween.h"

namespace game {

void MovingGateScrip::Start() {
  // The transform's moves carry the gate's body with them, so it sweeps what stands in its way.
  engine::Tween::MoveX(transform(), endX, moveDuration).SetEase(easeType).SetLoops(-1, engine::LoopType::Yoyo);
}

ENGINE_REGISTER(MovingGateScrip) {
  engine::RegisterComponent<MovingGateScrip>("MovingGateScrip")
      .Field("endX", &MovingGateScrip::endX)
      .Field("moveDuration", &MovingGateScrip::moveDuration)
      .Field("easeType", &MovingGateScrip::easeType);
}

}  // namespace game

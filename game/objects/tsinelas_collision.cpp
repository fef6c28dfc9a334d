#include "game/objects/tsinelas_collision.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"

namespace game {

ENGINE_REGISTER(TsinelasCollision) {
  engine::RegisterComponent<TsinelasCollision>("TsinelasCollision")
      .Field("bounceForce", &TsinelasCollision::bounceForce)
      .Field("tsinelasEffect", &TsinelasCollision::tsinelasEffect)
      .Field("isRecoverable", &TsinelasCollision::isRecoverable)
      .Field("isTsinelasSelected", &TsinelasCollision::isTsinelasSelected)
      .Field("isGolden", &TsinelasCollision::isGolden)
      .Field("isEnlarged", &TsinelasCollision::isEnlarged);
}

}  // namespace game

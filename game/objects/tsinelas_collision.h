#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace game {

// One thrown slipper on the field. Stand-in until the slipper itself is built (selection,
// camera membership, the recoverable timer and the push on the can): the launch's values only.
class TsinelasCollision : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TsinelasCollision";

  float bounceForce = 0.0f;
  engine::Ref<engine::SceneObject> tsinelasEffect;

  bool isRecoverable = false;
  bool isTsinelasSelected = false;
  bool isGolden = false;
  bool isEnlarged = false;
};

}  // namespace game

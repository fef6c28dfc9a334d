#pragma once
// Puts its object on a circle round a target at a random angle: once at start and again after
// every award, so the guard keeps watch from a new spot round the can.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tools/subscriptions.h"

namespace engine {
class SceneObject;
}

namespace game {

class RandomPoistionFromProximity : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "RandomPoistionFromProximity";

  engine::Ref<engine::SceneObject> targetPosition;
  float fixedDistance = 2.5f;

  // Without a target the object stays where it is.
  void SetRandomPositionAroundTarget();

  void Start() override;
  void OnDestroy() override;

 private:
  Subscriptions subscriptions_;
};

}  // namespace game

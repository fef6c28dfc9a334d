#pragma once
// A lookout spot on the field: while the player stands in its trigger area the camera turns
// from the guard and the can to a backdrop, and the throw joystick is put away.
//
// The player may carry several colliders (its body's and its pick-up area), each of which
// enters and leaves on its own; the spot reacts to the first one in and the last one out.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CameraTargetGroup;
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

class CameraLookAtBg : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "CameraLookAtBg";
  static constexpr float kBackdropWeight = 1.5f;
  static constexpr float kBackdropRadius = 5.0f;

  engine::Ref<engine::SceneObject> targetBg;

  // Frames the backdrop in place of the guard and the can.
  void Executee();
  // Gives the guard and the can back to the camera, at plain weight and radius.
  void StopExecute();

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  static bool IsPlayer(const engine::Collider2D& collider);

  engine::Ref<engine::CameraTargetGroup> ctg;
  engine::Ref<engine::SceneObject> taya;
  engine::Ref<engine::SceneObject> lata;
  std::vector<engine::Ref<engine::Collider2D>> playerCollidersInside;
};

}  // namespace game

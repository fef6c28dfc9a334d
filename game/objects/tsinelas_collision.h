#pragma once
// One thrown slipper on the field (tag "Tsinelas"). The newest slipper is the selected one and
// wears an outline; while the player is outside the safe zone every slipper is framed by the
// camera. Until it becomes recoverable (its first counted hit on the can, or 1.75 s after it
// starts) it shows its skin's hit effect and pushes and spins the can it strikes.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/camera_target_group.h"
#include "game/tools/subscriptions.h"

namespace engine {
class Collider2D;
class Routine;
class SceneObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class TsinelasCollision : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TsinelasCollision";

  float bounceForce = 0.0f;
  float spinForce = 500.0f;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool isRecoverable = false;
  bool isTsinelasSelected = false;
  bool isGolden = false;
  bool isEnlarged = false;
  bool isEnabled = false;
  engine::Ref<engine::SceneObject> tsinelasEffect;

  void UnselectTsinelas();
  void AddOnCamera();
  void RemoveOnCamera();

  // The slipper's contact step runs before the can's, so a counted hit always carries the push.
  int ExecutionOrder() const override { return -100; }

  void Start() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Routine IsRecoverableAuto();

  engine::Ref<engine::Collider2D> tsinelasCollider;
  engine::Ref<engine::CameraTargetGroup> ctg;
  engine::CameraGroupMember target{{}, 1.0f, 0.5f};
  Subscriptions subscriptions_;
};

}  // namespace game

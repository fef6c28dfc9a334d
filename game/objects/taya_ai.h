#pragma once
// The guard: keeps the can at its post, fetches a knocked can and puts it back, chases a
// player who has left the safe zone and tags them, and evicts a player whose hand is empty.
// Each frame it maps the hub's match state onto its own state and acts; it moves only by
// setting its body's velocity straight toward a target.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"
#include "game/tools/subscriptions.h"

namespace engine {
class Animator;
class Body2D;
class Collider2D;
class SceneObject;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class Ability;

class TayaAI : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TayaAI";

  enum class TayaState { Guard = 0, Recover = 1, Holding = 2, Chase = 3, Evict = 4 };

  TayaState currentState = TayaState::Guard;
  engine::Ref<engine::SceneObject> canObject;
  engine::Ref<engine::Transform> guardPosition;
  engine::Ref<engine::Transform> playerPosition;
  engine::Ref<engine::SceneObject> trailDust;
  // The guard circle around the can's post; only asked whether points lie inside it.
  engine::Ref<engine::Collider2D> proximityCircle;
  engine::Ref<engine::ui::Text> aiState;  // optional debug label
  engine::Ref<engine::Body2D> rb;
  std::vector<std::shared_ptr<engine::Sprite>> emotions;
  float moveSpeed = 3.0f;
  bool isEvicting = false;
  engine::Vec3 initialCanPosition;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  bool isHoldingCan = false;
  int throwItemCount = 0;
  // Filled at start, walked in order by the ability calls.
  std::vector<engine::Ref<Ability>> abilities;
  // Off while the guard throws items; MoveTo stands still then.
  bool canMove = true;
  bool isAlert = false;
  engine::Ref<engine::ui::Image> emotionSpriteRenderer;
  engine::Ref<engine::SceneObject> throItemPrefab;

  void SetEmotion(int index);
  void ChargeAnimation(bool charge);
  void Chase();
  void TrailDust();
  // One difficulty step at the score reached: an unlock, a face, a faster walk, one more
  // thrown item, a longer dash and a more frequent SURVIVAL arena.
  void IncreaseStats(int score);
  // Switches off the unlocked arenas at a tag.
  void DisableAllActiveAbilities();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static std::string_view ToString(TayaState state);

 private:
  void HandleGameState();
  void HandleTayaState();
  void HandleAnimation();
  void HandleSpriteFlip();
  void Guard();
  void Recover();
  void ReturnToProximity();
  void Evict();
  void MoveTo(engine::Vec3 target);
  void StandStill();
  void ChasePlayer();
  void PickupCan();
  engine::Routine PlaceCan();
  void TouchPlayer();
  void DeductTsinelas();
  void RemoveAllTsinelasThrown();
  void PlayerIsVulnerable();
  engine::Routine AlertTaya();
  engine::Routine EvictionMethod();
  void PutPlayerBack();
  void OnGameReset();
  // Fires the unlocked abilities while chasing; each refuses by itself while cooling down or
  // out of range.
  void TryUseAbility();
  // After each award the guard stands and tosses its items onto the field.
  void ThrowObstacles();
  engine::Routine ThrowObstaclesAnimation();
  // Whether the player is in ghost mode.
  bool PlayerIsGhost() const;
  template <typename A>
  void Unlock() {
    if (A* ability = GetComponent<A>()) ability->isActive = true;
  }

  Subscriptions subscriptions_;
};

}  // namespace game

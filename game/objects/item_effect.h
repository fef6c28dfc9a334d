#pragma once
// One item lying on the field, carrying an effect. It bursts away from where it appeared, the
// player walking over it gets its effect, a slipper pops it (unless the can still owes a hit's
// award), the clear-field card pops it quietly, and every consumed item lifts the multiplier.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/tools/subscriptions.h"

namespace engine {
class Animator;
class Body2D;
class Routine;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class LataScript;
class PlayerMovement;

// What a field item does to whoever walks over it.
enum class EffectType { Push = 0, Stun = 1, InvertMove = 2, Golden = 3, Perfect = 4, None = 5 };

class ItemEffect : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ItemEffect";

  EffectType effect = EffectType::None;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  std::vector<std::shared_ptr<engine::Sprite>> spritePool;  // stun pictures, one chosen at random
  std::shared_ptr<engine::Sprite> reverse;
  std::shared_ptr<engine::Sprite> blackCard;
  // Switched on means the item pops with a splash; the look choices below switch it on.
  engine::Ref<engine::Animator> animator;
  bool isHit = false;        // popping: every contact is ignored
  bool isSteppedOn = false;  // touched by the player or a slipper; never cleared

  // Called by the item's creator before the item starts, so they act through the template's
  // own references. Push 50 %, stun 40 %, inverted movement 10 %.
  EffectType GetRandomEffect();
  EffectType GetGoodEffect();
  EffectType GetBadEffect();
  EffectType GetGoldenEffect();
  EffectType GetPerfectEffect();

  void EffectMethod(EffectType type);
  void PushPlayer();
  void StunPlayer();
  void InvertMovement();
  void GoldenTsinelas();
  void PerfectEffect();
  void ApplyRandomBlast();
  void ClearField();
  void ApplyEffectOnAnimate();

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnDestroy() override;

 private:
  engine::Routine DestroyItem();
  engine::Routine DestroyItem2();
  // Free of the item (a member routine would end with it): it runs on the movement component.
  static engine::Routine ReEnableMovement(engine::Ref<PlayerMovement> movement, float time);
  void BeginPop(bool loud);
  void SwitchOffCollider();
  void Tint(float r, float g, float b);
  void StopAll();

  engine::Ref<PlayerMovement> playerMovement;
  engine::Ref<LataScript> lata;
  engine::Ref<engine::Body2D> playerRb;
  engine::Ref<engine::Body2D> myRb;
  bool isActivated = false;
  Subscriptions subscriptions_;
};

}  // namespace game

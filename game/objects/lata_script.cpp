/*
 * Takes the can from a hit through flight to rest. OnCollisionEnter2D decides whether a contact
 * counts and starts the hit-stop routine, which freezes the bodies, scatters items and then starts
 * the landing routine. That one watches the can's speed until the can is still. isHit stays set
 * from the hit-stop to the end of the landing, so contacts in between do not start another run.
 */
#include "game/objects/lata_script.h"

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/layer_mask.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/routine/waits.h"
#include "engine/tween/tween.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/item_effect.h"
#include "game/objects/safe_bounds_script.h"
#include "game/objects/taya_ai.h"
#include "game/objects/tsinelas_collision.h"

namespace game {

// Gives null for an eviction hit, which carries no contact, for an object that has since been
// destroyed, and for one that is not a slipper. The landing routine asks after a wait, so the
// object has to be looked up anew.
TsinelasCollision* ContactTsinelas(const std::optional<engine::Collision2D>& collision) {
  if (!collision) return nullptr;
  engine::SceneObject* other = collision->gameObject.Get();
  return other ? other->GetComponent<TsinelasCollision>() : nullptr;
}

void LataScript::Start() {
  animator = GetComponent<engine::Animator>();
  rb = GetComponent<engine::Body2D>();
  // These rules cover whole layers, not just this can: whatever else sits on the can's or the
  // enemy's layer also passes through the entity layer.
  const int entity = engine::LayerMask::NameToLayer("Entity");
  engine::Physics2D::IgnoreLayerCollision(engine::LayerMask::NameToLayer("LataLayer"), entity, true);
  engine::Physics2D::IgnoreLayerCollision(engine::LayerMask::NameToLayer("Enemy"), entity, true);
}

float LataScript::Speed() const { return rb->velocity().Magnitude(); }

void LataScript::ResetState() {
  isLanded = false;
  isHit = false;
  isPlaced = true;
  canPickUp = false;
  isDamage = false;
  if (engine::Body2D* body = rb.Get()) body->simulated = true;
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(true);
  // Filled only while a hit-stop holds a slipper; at other times this step does nothing.
  if (engine::Body2D* slipper = frozenTsinelas_.Get()) slipper->simulated = true;
  frozenTsinelas_ = nullptr;
}

// An ordinary hit needs an object tagged as a slipper. While isEvict is set, the tag is not
// checked and the first contact with an existing object counts.
void LataScript::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::SceneObject* other = collision.gameObject.Get();
  if (other == nullptr) {
    engine::Log::Info("Collision is null");
    return;
  }
  GameStateManager& hub = *GameStateManager::instance;
  if (other->CompareTag("Tsinelas") && !isHit && !isEvict) {
    TsinelasCollision& tsinelas = engine::Required(other->GetComponent<TsinelasCollision>());
    // A slipper gets one hit: the flag set below makes its later contacts, such as rolling back
    // against the can, count for nothing.
    if (tsinelas.isRecoverable) return;
    tsinelas.isRecoverable = true;
    if (tsinelas.isEnlarged) {
      hub.CameraShakeMethod(3, 0.5f);
    } else {
      hub.CameraShakeMethod(1, 0.25f);
    }
    isDamage = true;
    engine::Required(engine::FindFirst<SafeBoundsScript>()).lataIsDamaged = true;
    // The routine takes its own copy of the contact, because it still reads it after this callback
    // has returned.
    StartRoutine(HitStopAndProcessCollision(collision, false));
  } else if (isEvict && !isHit) {
    StartRoutine(HitStopAndProcessCollision(std::nullopt, true));
    hub.CameraShakeMethod(1, 0.25f);
  }
}

engine::Routine LataScript::HitStopAndProcessCollision(std::optional<engine::Collision2D> collision, bool evictHit) {
  isHit = true;
  isPlaced = false;
  // Cleared at once: a knocked can is not to be fetched until it has come to rest again.
  canPickUp = false;
  engine::Body2D& body = *rb;
  body.simulated = false;
  frozenTsinelas_ = collision ? collision->body.Get() : nullptr;
  if (engine::Body2D* slipper = frozenTsinelas_.Get()) slipper->simulated = false;
  // The punch lasts as long as the freeze. The cast drops the fraction of shakeScale, so 1.9 acts
  // as 1.
  engine::Tween::PunchScale(transform(), {2.0f, 1.3f, 0.0f}, hitStopDuration, static_cast<int>(shakeScale), 1.0f);
  SFXHandler::Instance->PlaySFX("lata_hit", true);
  if (!evictHit) {
    // Both bounds are exclusive, so exactly 48 is not perfect. A golden slipper at 50 yields seven
    // items if the template is set: one perfect here, then three good and three golden, since each
    // BlastItems call adds a golden one.
    if (accuracyPercentage > 48.0f && accuracyPercentage < 52.0f) BlastPerfect();
    for (int i = 0; i < 3; ++i) BlastItems(collision);
  }
  co_await engine::Seconds(hitStopDuration);
  rb->simulated = true;
  // Looked up again because the slipper may have been destroyed, or released by ResetState, during
  // the wait.
  if (engine::Body2D* slipper = frozenTsinelas_.Get()) slipper->simulated = true;
  frozenTsinelas_ = nullptr;
  if (engine::Animator* a = animator.Get()) a->SetTrigger("hit");
  // CheckForLanding plays its landing step only while this is false, and its last loop waits for
  // it to become true.
  isLanded = false;
  canPickUp = false;
  StartRoutine(CheckForLanding(evictHit, collision));
}

engine::Routine LataScript::CheckForLanding(bool evictHit, std::optional<engine::Collision2D> collision) {
  // After an enlarged slipper's hit only the sprite is hidden; the body keeps moving. The landing
  // checks start after these five seconds, so the can cannot be fetched before then.
  if (!evictHit) {
    TsinelasCollision* tsinelas = ContactTsinelas(collision);
    if (tsinelas != nullptr && tsinelas->isEnlarged) {
      GameStateManager::instance->EnlargeTsinelasHitAnnounce();
      engine::SpriteRenderer& sprite = engine::Required(GetComponent<engine::SpriteRenderer>());
      sprite.SetEnabled(false);
      co_await engine::Seconds(5.0f);
      sprite.SetEnabled(true);
    }
  }
  while (Speed() > landThreshold) co_await engine::NextFrame();
  // With both thresholds at their default of 0.2, the land and bounce triggers fire in the same
  // step, as the loop between them has nothing to wait for. A lower bounceThreshold separates
  // them.
  if (Speed() <= landThreshold && !isLanded) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("land");
    SFXHandler::Instance->PlaySFX("lata_drop", true);
    isLanded = true;
  }
  while (Speed() > bounceThreshold) co_await engine::NextFrame();
  if (Speed() <= bounceThreshold && isLanded) {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("bounce");
  }
  while (Speed() > 0.1f || !isLanded) co_await engine::NextFrame();
  // Reached only at a speed of 0.1 or less. Clearing isHit lets the next contact count again.
  canPickUp = true;
  isHit = false;
}

engine::SceneObject* LataScript::CreateItem() {
  engine::SceneObject* itemTemplate = ItemEffect.Get();
  if (itemTemplate == nullptr) return nullptr;
  return engine::Instantiate(*itemTemplate, transform().position(), {0.0f, 0.0f, 0.0f});
}

void LataScript::BlastItems(const std::optional<engine::Collision2D>& collision) {
  engine::SceneObject* item = CreateItem();
  // Called before the null check, as the golden item is a separate one with its own check.
  GoldenTsinelas(collision);
  if (item == nullptr) return;
  game::ItemEffect& effect = engine::Required(item->GetComponent<game::ItemEffect>());
  // An accuracy of exactly 45 or 55, or the initial 0, falls outside and gets a random effect.
  const bool good = accuracyPercentage > 45.0f && accuracyPercentage < 55.0f;
  effect.effect = good ? effect.GetGoodEffect() : effect.GetRandomEffect();
}

void LataScript::GoldenTsinelas(const std::optional<engine::Collision2D>& collision) {
  TsinelasCollision* tsinelas = ContactTsinelas(collision);
  if (tsinelas == nullptr || !tsinelas->isGolden) return;
  engine::SceneObject* item = CreateItem();
  if (item == nullptr) return;
  game::ItemEffect& effect = engine::Required(item->GetComponent<game::ItemEffect>());
  effect.GetGoldenEffect();
  effect.effect = EffectType::Golden;
}

// Without an item template the announcement and the guard's emotion are skipped as well.
void LataScript::BlastPerfect() {
  engine::SceneObject* item = CreateItem();
  if (item == nullptr) return;
  if (TayaAI* guard = engine::FindFirst<TayaAI>()) guard->SetEmotion(engine::Random::Range(0, 3));
  GameStateManager::instance->SetCustomAnnounce("Perfect!");
  game::ItemEffect& effect = engine::Required(item->GetComponent<game::ItemEffect>());
  effect.GetPerfectEffect();
  effect.effect = EffectType::Perfect;
}

ENGINE_REGISTER(LataScript) {
  engine::RegisterComponent<LataScript>("LataScript")
      .Field("ItemEffect", &LataScript::ItemEffect)
      .Field("landThreshold", &LataScript::landThreshold)
      .Field("bounceThreshold", &LataScript::bounceThreshold)
      .Field("hitStopDuration", &LataScript::hitStopDuration)
      .Field("shakeScale", &LataScript::shakeScale)
      .Field("isHit", &LataScript::isHit)
      .Field("isPlaced", &LataScript::isPlaced)
      .Field("isLanded", &LataScript::isLanded)
      .Field("canPickUp", &LataScript::canPickUp)
      .Field("isDamage", &LataScript::isDamage)
      .Field("isEvict", &LataScript::isEvict)
      .Field("isTsinelasThrownGolden", &LataScript::isTsinelasThrownGolden)
      .Method("ResetState", &LataScript::ResetState);
}

}  // namespace game

/*
 * Drives an item lying on the field, from its first random push to its removal. Contact decides
 * what happens: the player sets off the stored effect, a slipper can pop the item without it, and
 * another item bounces off. Effects reach out to the player's movement, the cards in hand, the
 * coins or the camera, and the item then goes through DestroyItem. Clearing the field replaces
 * whatever the item was doing with a quieter pop. The isHit flag, set as a pop begins, makes later
 * contacts count for nothing.
 */
#include "game/objects/item_effect.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/audio/sfx_handler.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_movement.h"
#include "game/objects/score_system.h"
#include "game/shop/shop_system.h"

namespace game {

namespace {
// The wait between the animator's trigger and the object's destruction; a longer pop animation
// would be cut off at this point.
constexpr float kPopSeconds = 0.5f;
constexpr float kStunSeconds = 0.5f;
constexpr float kInvertSeconds = 3.0f;
constexpr int kGoldenCoins = 150;
constexpr float kMultiplierStep = 0.1f;
constexpr float kMeetImpulse = 2.0f;

void SwitchOn(engine::Animator* a) {
  if (a != nullptr) a->SetEnabled(true);
}
}  // namespace

// Weighted draw: the weights are added up until the sum reaches r. With r at 0.7, Push brings the
// sum to 0.5, which is too low, and Stun brings it to 0.9, so Stun is returned. The range comes
// from the table's own total, so the weights need not add up to 1.
EffectType ItemEffect::GetRandomEffect() {
  struct Weight {
    EffectType type;
    float weight;
  };
  static constexpr Weight kTable[] = {{EffectType::Push, 0.5f}, {EffectType::Stun, 0.4f}, {EffectType::InvertMove, 0.1f}};
  float total = 0.0f;
  for (const Weight& w : kTable) total += w.weight;
  const float r = engine::Random::Range(0.0f, total);
  float sum = 0.0f;
  for (const Weight& w : kTable) {
    sum += w.weight;
    if (sum >= r) return w.type;
  }
  return EffectType::Push;
}

void ItemEffect::Tint(float r, float g, float b) {
  if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->color = {r, g, b, 1.0f};
}

// Like the other three getters below, this changes the item's look and returns a type but does not
// store it: `effect` stays as it was unless the caller assigns the result.
EffectType ItemEffect::GetGoodEffect() {
  SwitchOn(animator.Get());
  Tint(1.0f, 1.0f, 1.0f);
  return EffectType::Push;
}

EffectType ItemEffect::GetBadEffect() {
  // An even choice between 0 and 1. Only InvertMove changes the look here; the picture for Stun is
  // picked in ApplyEffectOnAnimate.
  const EffectType type = engine::Random::Range(0, 2) == 0 ? EffectType::Stun : EffectType::InvertMove;
  if (type == EffectType::InvertMove) {
    SwitchOn(animator.Get());
    Tint(1.0f, 0.0f, 0.0f);
  }
  return type;
}

EffectType ItemEffect::GetGoldenEffect() {
  SwitchOn(animator.Get());
  Tint(1.0f, 235.0f / 255.0f, 4.0f / 255.0f);
  return EffectType::Golden;
}

EffectType ItemEffect::GetPerfectEffect() {
  if (engine::SpriteRenderer* s = spriteRenderer.Get()) s->sprite = blackCard;
  return EffectType::Perfect;
}

void ItemEffect::Start() {
  subscriptions_.Join(GameStateManager::OnClearField, this, &ItemEffect::ClearField);
  playerMovement = engine::FindFirst<PlayerMovement>();
  animator = GetComponent<engine::Animator>();
  myRb = GetComponent<engine::Body2D>();
  // EffectMethod does nothing without this body, so effects depend on a player being present when
  // the item starts.
  if (PlayerMovement* movement = playerMovement.Get()) playerRb = movement->GetComponent<engine::Body2D>();
  if (myRb) ApplyRandomBlast();
}

void ItemEffect::ApplyRandomBlast() {
  // Normalising keeps only the direction of the random point, so the speed depends on the second
  // draw alone, between 5 and 10.
  const engine::Vec2 direction = engine::Random::InsideUnitCircle().Normalized();
  myRb->SetVelocity(direction * engine::Random::Range(5.0f, 10.0f));
}

void ItemEffect::SwitchOffCollider() {
  if (auto* circle = GetComponent<engine::CircleCollider2D>()) circle->SetEnabled(false);
}

void ItemEffect::OnTriggerEnter2D(engine::Collider2D& other) {
  if (isHit) return;
  engine::SceneObject& object = other.gameObject();
  if (object.CompareTag("Player")) {
    isSteppedOn = true;
    if (isActivated) return;
    // Switched off before the effect runs, so the item's circle gives no further contacts while it
    // waits to be destroyed.
    SwitchOffCollider();
    EffectMethod(effect);
  } else if (object.CompareTag("Tsinelas")) {
    isSteppedOn = true;
    lata = engine::FindFirst<LataScript>();
    // While a hit waits for its award, or the guard carries the can, slippers only mark items.
    if (LataScript* can = lata.Get(); can != nullptr && !can->isDamage) {
      SwitchOffCollider();
      StartRoutine(DestroyItem());
    }
  } else if (object.CompareTag("ItemEffect")) {
    engine::Body2D* otherRb = other.attachedBody();
    engine::Body2D* own = myRb.Get();
    if (own == nullptr || otherRb == nullptr) return;
    // Points from the other item to this one, so the two are driven apart: with this one at (1, 0)
    // and the other at (0, 0), they get impulses of (2, 0) and (-2, 0).
    const engine::Vec2 d = (own->position() - otherRb->position()).Normalized();
    own->AddImpulse(d * kMeetImpulse);
    otherRb->AddImpulse(d * -kMeetImpulse);
  }
}

void ItemEffect::EffectMethod(EffectType type) {
  if (!playerRb) return;
  isActivated = true;
  switch (type) {
    case EffectType::Push: PushPlayer(); break;
    case EffectType::Stun: StunPlayer(); break;
    case EffectType::InvertMove: InvertMovement(); break;
    case EffectType::Golden: GoldenTsinelas(); break;
    case EffectType::Perfect: PerfectEffect(); break;
    case EffectType::None: break;
  }
  // Reached for every type, None included, so an item that was set off is used up.
  StartRoutine(DestroyItem());
}

void ItemEffect::PushPlayer() {
  engine::Log::Info("PUSH PLAYER");
  if (PlayerMovement* movement = playerMovement.Get(); movement != nullptr && playerRb) movement->Dash();
}

void ItemEffect::StunPlayer() {
  PlayerMovement* movement = playerMovement.Get();
  engine::Body2D* body = playerRb.Get();
  if (movement == nullptr || body == nullptr) return;
  // Tagged with this item as its id, so that StopAll can end the shake before the transform is
  // gone.
  engine::Tween::ShakeScale(transform(), 0.25f, 1.0f, 10, 90.0f, true, engine::ShakeRandomness::Full).SetId(this);
  GameStateManager::instance->CameraShakeMethod(1, 0.25f);
  body->SetVelocity({0.0f, 0.0f});
  movement->TripPlayer();
  movement->SetEnabled(false);
  // Runs on the player and not on the item: the item is destroyed after its pop, which lasts as
  // long as the stun, and its own routines are stopped then, which could leave the player
  // disabled.
  movement->StartRoutine(ReEnableMovement(movement, kStunSeconds));
}

engine::Routine ItemEffect::ReEnableMovement(engine::Ref<PlayerMovement> movement, float time) {
  // The item may be gone by now; the player still gets the movement back.
  co_await engine::Seconds(time);
  if (PlayerMovement* m = movement.Get()) m->SetEnabled(true);
}

void ItemEffect::InvertMovement() {
  if (PlayerMovement* movement = engine::FindFirst<PlayerMovement>()) movement->InvertMovement(kInvertSeconds);
  GameStateManager::instance->SetCustomAnnounce("Movement Inverted");
}

void ItemEffect::GoldenTsinelas() {
  if (VerticalCardSelector* hand = engine::FindFirst<VerticalCardSelector>()) {
    // One card type is picked at random from all but "Golden" and gains one. The coins below are
    // paid whether or not a card could be given.
    std::vector<CardOnHand*> slots = hand->SlotsWhere([](const std::string& n) { return n != "Golden"; });
    if (!slots.empty()) {
      CardOnHand* slot = slots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(slots.size())))];
      slot->IncreaseQuantity();
      slot->gameObject().SetActive(true);
    }
  }
  if (ShopSystem* wallet = ShopSystem::Instance().Get()) wallet->AddCoins(kGoldenCoins);
}

void ItemEffect::PerfectEffect() {
  VerticalCardSelector* hand = engine::FindFirst<VerticalCardSelector>();
  if (hand == nullptr) return;
  std::vector<CardOnHand*> slots = hand->SlotsWhere([](const std::string& n) { return n == "???"; });
  if (slots.empty()) return;
  slots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(slots.size())))]->IncreaseQuantity();
  for (CardOnHand* slot : slots) {
    if (!slot->gameObject().IsActiveSelf()) {
      slot->gameObject().SetActive(true);
      break;
    }
  }
}

void ItemEffect::BeginPop(bool loud) {
  // Set before anything else, so a contact during the pop wait is turned away at the top of
  // OnTriggerEnter2D.
  isHit = true;
  engine::Animator* a = animator.Get();
  const bool running = a != nullptr && a->enabled();
  engine::Log::Info(std::string("ITEM HIT ISactive: ") + (running ? "True" : "False"));
  if (running) {
    if (loud) SFXHandler::Instance->PlaySFX("Bubble Splash", false);
    a->SetTrigger("Pop");
  } else if (a != nullptr) {
    a->SetEnabled(true);
    a->SetTrigger("Hit");
    if (loud) engine::Log::Info("ITEM HIT FALSE");
  }
}

// The score multiplier is changed at the start of the pop, not at its end, so clearing the field
// during the wait does not take it back.
engine::Routine ItemEffect::DestroyItem() {
  BeginPop(true);
  if (ScoreSystem* score = ScoreSystem::instance.Get()) score->SetMultiplier(kMultiplierStep);
  co_await engine::Seconds(kPopSeconds);
  engine::Log::Info("ITEM HIT DESTROY");
  engine::Destroy(&gameObject());
}

// The clearing's pop: no sound, no multiplier.
engine::Routine ItemEffect::DestroyItem2() {
  BeginPop(false);
  co_await engine::Seconds(kPopSeconds);
  engine::Destroy(&gameObject());
}

void ItemEffect::StopAll() {
  StopAllRoutines();
  engine::Tween::Kill(this);
}

void ItemEffect::ClearField() {
  // Cancels a pop already under way, so the wait starts over: an item hit 0.3 s ago is destroyed
  // 0.5 s from now. A stunned player still recovers, because that routine belongs to the player.
  StopAll();
  StartRoutine(DestroyItem2());
}

void ItemEffect::ApplyEffectOnAnimate() {
  engine::SpriteRenderer* s = spriteRenderer.Get();
  engine::Animator* a = animator.Get();
  auto show = [&](const std::shared_ptr<engine::Sprite>& picture) {
    // The animator is turned off first, since a running one could write its own frame over the
    // picture.
    if (a != nullptr) a->SetEnabled(false);
    if (s != nullptr) s->sprite = picture;
  };
  switch (effect) {
    case EffectType::Stun:
      // An empty pool leaves both the animator and the picture as they are. Otherwise each call
      // draws afresh, so repeated calls can change the picture.
      if (!spritePool.empty())
        show(spritePool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spritePool.size())))]);
      break;
    case EffectType::InvertMove: show(reverse); break;
    case EffectType::Perfect: show(blackCard); break;
    default: break;
  }
}

void ItemEffect::OnDestroy() {
  // OnClearField is static and outlives the item; a handler left behind would be called on a
  // destroyed object.
  subscriptions_.LeaveAll();
  StopAll();
}

ENGINE_REGISTER(ItemEffect) {
  engine::RegisterEnum<EffectType>(
      "EffectType", {{"Push", 0}, {"Stun", 1}, {"InvertMove", 2}, {"Golden", 3}, {"Perfect", 4}, {"None", 5}});
  engine::RegisterComponent<ItemEffect>("ItemEffect")
      .Field("effect", &ItemEffect::effect)
      .Field("spriteRenderer", &ItemEffect::spriteRenderer)
      .Field("spritePool", &ItemEffect::spritePool)
      .Field("reverse", &ItemEffect::reverse)
      .Field("blackCard", &ItemEffect::blackCard)
      .Field("animator", &ItemEffect::animator)
      .Field("isHit", &ItemEffect::isHit)
      .Field("isSteppedOn", &ItemEffect::isSteppedOn)
      .Method("ApplyEffectOnAnimate", &ItemEffect::ApplyEffectOnAnimate);
}

}  // namespace game

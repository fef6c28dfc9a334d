/*
 * Runs the guard as a state machine: each frame the match state may first redirect currentState,
 * then the handler for that state sets the body's velocity, and the animation and sprite direction
 * follow from that velocity. Work that spans frames, such as the alert, the eviction and the item
 * throwing, runs in routines beside Update and meets it through currentState and the latches
 * isAlert, isEvicting and canMove. A tag and an eviction hit both end in DeductTsinelas, which can
 * end the match. The score keeper calls IncreaseStats to make the guard harder.
 */
#include "game/objects/taya_ai.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/physics/body2d.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/waits.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/item_effect.h"
#include "game/objects/lata_script.h"
#include "game/objects/player_interaction.h"
#include "game/objects/player_movement.h"
#include "game/objects/safe_bounds_script.h"
#include "game/objects/score_system.h"
#include "game/objects/tsinelas_collision.h"
#include "game/taya_ability/ability.h"
#include "game/taya_ability/dash_ability.h"
#include "game/taya_ability/dodge_domain_expansion_ability.h"
#include "game/taya_ability/domain_expansion_ability.h"
#include "game/taya_ability/ghost_ability.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

// Depth is ignored, so sprites placed at different z values can still count as touching.
float Distance2D(Vec3 a, Vec3 b) { return (a.xy() - b.xy()).Magnitude(); }

}  // namespace

std::string_view TayaAI::ToString(TayaState state) {
  switch (state) {
    case TayaState::Guard: return "Guard";
    case TayaState::Recover: return "Recover";
    case TayaState::Holding: return "Holding";
    case TayaState::Chase: return "Chase";
    case TayaState::Evict: return "Evict";
  }
  return "?";
}

void TayaAI::Start() {
  subscriptions_.Join(GameStateManager::OnGameReset, this, &TayaAI::OnGameReset);
  subscriptions_.Join(GameStateManager::OnScoreIncreased, this, &TayaAI::ThrowObstacles);
  animator = GetComponent<engine::Animator>();
  rb = GetComponent<engine::Body2D>();
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  // The can's place at start is its home from here on: it is put back there, and evictions begin
  // there.
  initialCanPosition = canObject->transform().position();
  currentState = TayaState::Guard;
  // The order is the order every walk over the list keeps, and the order the abilities join
  // the game reset in: a DODGE reset of the dash comes before the dash's own.
  abilities.push_back(gameObject().AddComponent<DodgeDomainExpansionAbility>());
  abilities.push_back(gameObject().AddComponent<DashAbility>());
  abilities.push_back(gameObject().AddComponent<DomainExpansionAbility>());
}

// Leaves the events joined in Start, so they do not call into a destroyed guard.
void TayaAI::OnDestroy() { subscriptions_.LeaveAll(); }

// The order matters: a state changed by the match is acted on in the same frame, and the last two
// steps read the velocity that the state handler has just set.
void TayaAI::Update() {
  HandleGameState();
  HandleTayaState();
  HandleAnimation();
  HandleSpriteFlip();
}

void TayaAI::HandleGameState() {
  switch (GameStateManager::instance->state) {
    case GameStateEnum::Throwing:
      // Recover and Holding are left alone, so a can being fetched or carried is still brought
      // home after the round returns to throwing.
      if (currentState == TayaState::Chase || currentState == TayaState::Evict) currentState = TayaState::Guard;
      break;
    case GameStateEnum::Vulnerable:
      PlayerIsVulnerable();
      break;
    case GameStateEnum::Eviction:
      // A can being fetched or carried is put back first.
      if (currentState == TayaState::Guard || currentState == TayaState::Chase) currentState = TayaState::Evict;
      break;
  }
}

void TayaAI::HandleTayaState() {
  if (engine::ui::Text* label = aiState.Get()) label->SetText("State: " + std::string(ToString(currentState)));
  switch (currentState) {
    case TayaState::Guard: Guard(); break;
    case TayaState::Recover: Recover(); break;
    case TayaState::Holding: ReturnToProximity(); break;
    case TayaState::Chase: Chase(); break;
    case TayaState::Evict: Evict(); break;
  }
}

void TayaAI::Guard() {
  const LataScript& lata = engine::Required(canObject->GetComponent<LataScript>());
  // A knocked can that stays inside the circle is left lying while the guard guards.
  if (proximityCircle->OverlapPoint(canObject->transform().position().xy()) || lata.isPlaced) {
    MoveTo(guardPosition->position());
  } else {
    currentState = TayaState::Recover;
  }
}

// While the can may not be picked up yet, the guard waits where it is instead of walking to it.
void TayaAI::Recover() {
  const LataScript& lata = engine::Required(canObject->GetComponent<LataScript>());
  if (!lata.canPickUp) {
    StandStill();
    return;
  }
  const Vec3 can = canObject->transform().position();
  if (Distance2D(transform().position(), can) > 0.5f) {
    MoveTo(can);
  } else {
    PickupCan();
  }
}

void TayaAI::ReturnToProximity() {
  // Tests the guard's own position, because the carried can is switched off and does not move
  // along. Reaching the edge of the circle is enough; PlaceCan then sets the can on its exact
  // home.
  if (!proximityCircle->OverlapPoint(transform().position().xy())) {
    MoveTo(initialCanPosition);
  } else {
    engine::Log::Warning("PLACE CAN");
    StartRoutine(PlaceCan());
  }
}

// A ghost or untargetable player makes the guard stop but not leave the state, so the chase
// resumes once the player can be caught again.
void TayaAI::Chase() {
  const PlayerMovement& movement =
      engine::Required(playerPosition->gameObject().GetComponent<PlayerMovement>());
  if (!PlayerIsGhost() && movement.isPlayerTargetable) {
    ChasePlayer();
    TryUseAbility();
  } else {
    StandStill();
  }
}

void TayaAI::Evict() {
  engine::Required(canObject->GetComponent<LataScript>()).canPickUp = true;
  if (Distance2D(transform().position(), initialCanPosition) > 0.5f) {
    // This walk ends within 0.5 of the can's home, and the routine covers the rest down to 0.1.
    // Evict keeps running every frame meanwhile, so isEvicting prevents a second routine from
    // starting.
    MoveTo(initialCanPosition);
  } else if (!isEvicting) {
    StartRoutine(EvictionMethod());
  }
}

// Sets a velocity rather than a position, so it has to be called again to follow a moving target
// and to stop on arrival. At a speed of 4, a target 3 right and 4 up gives the direction (0.6,
// 0.8) and the velocity (2.4, 3.2).
void TayaAI::MoveTo(Vec3 target) {
  if (!canMove) {
    StandStill();
    return;
  }
  const Vec3 here = transform().position();
  Vec3 direction = target - here;
  const float length = direction.Magnitude();
  // A target at the guard's own position has no direction; this avoids dividing by zero.
  direction = length > 1e-5f ? direction / length : Vec3{};
  if (Distance2D(here, target) > 0.1f) {
    rb->SetVelocity(Vec2{direction.x, direction.y} * moveSpeed);
  } else {
    StandStill();
  }
}

void TayaAI::StandStill() { rb->SetVelocity({0, 0}); }

void TayaAI::ChasePlayer() {
  engine::Transform* player = playerPosition.Get();
  if (player == nullptr) return;
  // A can that is no longer standing takes priority over the player, even one within reach.
  if (!engine::Required(canObject->GetComponent<LataScript>()).isPlaced) {
    currentState = TayaState::Recover;
    SetEmotion(0);
    return;
  }
  if (Distance2D(transform().position(), player->position()) > 0.5f) {
    MoveTo(player->position());
  } else {
    TouchPlayer();
  }
}

// The can is hidden for the whole carry and is not moved; PlaceCan gives it a position again.
void TayaAI::PickupCan() {
  isHoldingCan = true;
  canObject->SetActive(false);
  currentState = TayaState::Holding;
}

engine::Routine TayaAI::PlaceCan() {
  engine::Log::Warning("PLACE CAN");
  StandStill();
  isHoldingCan = false;
  // The can is moved while still hidden, so it does not appear at the spot where it was picked up.
  // The state goes back to Guard before the wait, which ends the calls from ReturnToProximity.
  canObject->transform().SetPosition(initialCanPosition);
  canObject->SetActive(true);
  engine::Required(canObject->GetComponent<LataScript>()).ResetState();
  currentState = TayaState::Guard;
  co_await engine::NextFrame();
}

// Shared by the tag and by both ends of the eviction. The scene needs a safe zone, and the player
// object a PlayerMovement.
void TayaAI::PutPlayerBack() {
  SafeBoundsScript& safeZone = engine::Required(engine::FindFirst<SafeBoundsScript>());
  playerPosition->SetPosition(safeZone.transform().position());
  engine::Required(playerPosition->gameObject().GetComponent<PlayerMovement>()).SpawnRule();
}

void TayaAI::TouchPlayer() {
  PutPlayerBack();
  SFXHandler::Instance->PlaySFX("hurt", false);
  animator->SetTrigger("throw");
  currentState = TayaState::Guard;
  // The hit that was pending is lost with the tag, on the can and on the safe zone alike.
  if (LataScript* lata = engine::FindFirst<LataScript>()) lata->isDamage = false;
  engine::Required(engine::FindFirst<SafeBoundsScript>()).lataIsDamaged = false;
  engine::Required(engine::FindFirst<PlayerInteraction>()).isTsinelasRecovered = false;
  // Only temporary bonuses are lost with a tag; the base multiplier stays.
  ScoreSystem::instance->ResetScoreMultiplier();
  DeductTsinelas();
  DisableAllActiveAbilities();
}

// Clears the thrown slippers even when no count is left to take. The count stops at zero: going
// from 1 to 0 ends the match, and a further call changes neither the count nor the result.
void TayaAI::DeductTsinelas() {
  RemoveAllTsinelasThrown();
  GameStateManager& hub = *GameStateManager::instance;
  if (hub.maxTsinelasCount > 0) {
    --hub.maxTsinelasCount;
    hub.SetTsinelasCount(hub.maxTsinelasCount);
  }
  // The latch makes the match end once, whatever deductions follow.
  if (hub.maxTsinelasCount <= 0 && !hub.isGameOver) {
    hub.isGameOver = true;
    hub.InvokeGameOver();
  }
}

void TayaAI::RemoveAllTsinelasThrown() {
  for (TsinelasCollision* t : engine::FindAll<TsinelasCollision>()) engine::Destroy(&t->gameObject());
}

void TayaAI::PlayerIsVulnerable() {
  // This is asked every frame while the player is vulnerable, so isAlert keeps the short delay
  // from being started again and again.
  if (currentState != TayaState::Guard || isAlert) return;
  isAlert = true;
  StartRoutine(AlertTaya());
}

engine::Routine TayaAI::AlertTaya() {
  co_await engine::Seconds(0.25f);
  // The match may have moved on during the wait. If it is back to throwing, the next
  // HandleGameState returns the guard to Guard, and if the can has fallen, ChasePlayer passes on
  // to Recover.
  currentState = TayaState::Chase;
  isAlert = false;
}

// Holds the player in the safe zone without control while the guard takes its place and throws the
// can at a slipper. It has to reach its end, because only there are control and isEvicting given
// back.
engine::Routine TayaAI::EvictionMethod() {
  isEvicting = true;
  PutPlayerBack();
  engine::Required(playerPosition->gameObject().GetComponent<PlayerMovement>()).isEnabled = false;
  // MoveTo only stands still while canMove is false, so an item throw under way holds this loop
  // until the guard may walk again.
  while (Distance2D(transform().position(), initialCanPosition) > 0.1f) {
    MoveTo(initialCanPosition);
    co_await engine::NextFrame();
  }
  StandStill();
  co_await engine::Seconds(2.0f);

  engine::Ref<TsinelasCollision> slipper = engine::FindFirst<TsinelasCollision>();
  if (!slipper) {
    // With no slipper to aim at, nothing is thrown or deducted and the eviction simply ends after
    // this pause.
    co_await engine::Seconds(1.0f);
  } else {
    animator->SetTrigger("throw");
    co_await engine::Seconds(0.5f);
    // The slipper may have gone during the wind-up: then nothing is thrown and no life lost.
    if (TsinelasCollision* target = slipper.Get()) {
      LataScript& lata = engine::Required(canObject->GetComponent<LataScript>());
      lata.isEvict = true;
      engine::Ref<LataScript> can = &lata;
      engine::Ref<TayaAI> self = this;
      // The can itself is the projectile. Its flight of 0.5 seconds fits inside the one-second
      // wait below, so the landing and its deduction normally come before the player gets control
      // back.
      engine::Tween::Move(canObject->transform(), target->transform().position(), 0.5f)
          .SetEase(engine::Ease::OutQuad)
          .OnComplete([can, self] {
            can->isPlaced = false;
            can->isEvict = false;
            self->DeductTsinelas();
          });
    }
    co_await engine::Seconds(1.0f);
  }

  // A game over raised by the throw's deduction does not stop this: the player is still put
  // back and given control until the reload.
  PutPlayerBack();
  GameStateManager& hub = *GameStateManager::instance;
  // Ends the eviction for the guard too: the next HandleGameState turns Evict into Guard before
  // Evict could run again with its latch cleared.
  hub.state = GameStateEnum::Throwing;
  engine::Required(playerPosition->gameObject().GetComponent<PlayerMovement>()).isEnabled = true;
  hub.ShowJoystick();
  isEvicting = false;
}

void TayaAI::HandleAnimation() { animator->SetFloat("speed", rb->velocity().Magnitude()); }

void TayaAI::HandleSpriteFlip() {
  const Vec2 v = rb->velocity();
  engine::SpriteRenderer& sprite = *spriteRenderer;
  if (v.x > 0.1f) {
    sprite.flipX = true;
  } else if (v.x < -0.1f) {
    sprite.flipX = false;
  } else if (v.Magnitude() < 0.1f) {
    // Standing still restores the unflipped sprite. Walking almost straight up or down, such as
    // (0, 3), matches none of the cases and keeps the last direction.
    sprite.flipX = false;
  }
}

// The index must lie within emotions, as it is not checked; this code asks for 0, 2 and 3.
void TayaAI::SetEmotion(int index) {
  engine::ui::Image& face = *emotionSpriteRenderer;
  face.sprite = emotions[static_cast<size_t>(index)];
  face.gameObject().SetActive(true);
}

void TayaAI::ChargeAnimation(bool charge) { animator->SetBool("charge", charge); }

void TayaAI::TrailDust() { engine::Instantiate(*trailDust, transform().position(), {0.0f, 0.0f, 45.0f}); }

void TayaAI::OnGameReset() {
  moveSpeed = 4.0f;
  for (const engine::Ref<Ability>& ability : abilities) {
    // TryUseAbility passes over abilities whose isActive is false, so the guard loses them until
    // they are unlocked again.
    if (Ability* a = ability.Get()) a->isActive = false;
  }
}

void TayaAI::IncreaseStats(int score) {
  // One unlock per step, by the score reached; a score that jumps a band skips its unlock.
  // A guard that has not started yet has no abilities to unlock, but still grows.
  if (score >= 20000) {
    Unlock<DodgeDomainExpansionAbility>();
    SetEmotion(3);
  } else if (score >= 10000) {
    Unlock<DomainExpansionAbility>();
    SetEmotion(2);
  } else {
    if (score >= 5000) Unlock<DashAbility>();
    SetEmotion(0);
  }
  // Every step adds an item and speed, whichever band the score is in.
  ++throwItemCount;
  moveSpeed += 0.25f;
  if (DashAbility* dash = GetComponent<DashAbility>()) {
    // A dash boosted to fire every second grows faster than an ordinary one.
    if (dash->cooldownTime > 1.0f) dash->dashSpeedMultiplier -= 0.15f;
    // Together with the line above, an ordinary dash gains 0.10 per step and a boosted one the
    // full 0.25.
    dash->dashSpeedMultiplier += 0.25f;
  }
  if (DomainExpansionAbility* survival = GetComponent<DomainExpansionAbility>();
      survival != nullptr && survival->cooldownTime > 15.0f) {
    // The limit is tested before subtracting: 25 goes to 20, then 15, and stays there, while 16
    // would still drop to 11.
    survival->cooldownTime -= 5.0f;
  }
}

void TayaAI::ThrowObstacles() { StartRoutine(ThrowObstaclesAnimation()); }

engine::Routine TayaAI::ThrowObstaclesAnimation() {
  // Overlapping throws are not kept apart: the first to finish lets the guard walk again.
  canMove = false;
  // The count is read on each pass, so a step gained during a throw lengthens it. Three items take
  // 3 * 0.15 + 0.25 = 0.7 seconds, and even with none the guard pauses for 0.25.
  for (int i = 0; i < throwItemCount; ++i) {
    co_await engine::Seconds(0.15f);
    animator->SetTrigger("throw");
    engine::SceneObject* item = nullptr;
    if (const engine::SceneObject* prefab = throItemPrefab.Get())
      item = engine::Instantiate(*prefab, transform().position(), {0.0f, 0.0f, 0.0f});
    if (ItemEffect* effect = item != nullptr ? item->GetComponent<ItemEffect>() : nullptr) {
      // Each item draws its own effect, so one throw can mix several.
      effect->effect = effect->GetRandomEffect();
      engine::Log::Warning("THROW ITEMS");
    } else {
      engine::Log::Info("Itemm effect is null");
    }
  }
  co_await engine::Seconds(0.25f);
  canMove = true;
}

void TayaAI::TryUseAbility() {
  // Asked again although Chase has already checked, because ChasePlayer runs in between and may
  // have just tagged the player.
  if (!engine::Required(playerPosition->gameObject().GetComponent<PlayerMovement>()).isPlayerTargetable) return;
  for (const engine::Ref<Ability>& ability : abilities) {
    Ability* a = ability.Get();
    if (a == nullptr || !a->isActive) continue;
    if (auto* dash = engine::ComponentAs<DashAbility>(a)) {
      // A running arena does not hold back the dash; only arenas exclude each other.
      dash->UseAbility(this);
    } else if (auto* arena = engine::ComponentAs<BaseDomainExpansionAbility>(a)) {
      // Asked for each arena in turn, so one started earlier in this pass keeps the next out.
      if (BaseDomainExpansionAbility::ActiveDomainAbility() == nullptr) arena->UseAbility(this);
    }
  }
}

void TayaAI::DisableAllActiveAbilities() {
  // Every unlocked arena, running or not; a dash under way is left to finish.
  for (const engine::Ref<Ability>& ability : abilities) {
    auto* arena = engine::ComponentAs<BaseDomainExpansionAbility>(ability.Get());
    if (arena != nullptr && arena->isActive) arena->DisableDomainExpansion();
  }
}

// A player without the ghost ability counts as not being a ghost.
bool TayaAI::PlayerIsGhost() const {
  const GhostAbility* ghost = playerPosition->gameObject().GetComponent<GhostAbility>();
  return ghost != nullptr && ghost->GetIsGhost();
}

// The state names and numbers here have to stay in step with the enum. A moveSpeed set through its
// field lasts only until a game reset, which writes 4.
ENGINE_REGISTER(TayaAI) {
  engine::RegisterEnum<TayaAI::TayaState>(
      "TayaState", {{"Guard", 0}, {"Recover", 1}, {"Holding", 2}, {"Chase", 3}, {"Evict", 4}});
  engine::RegisterComponent<TayaAI>("TayaAI")
      .Field("currentState", &TayaAI::currentState)
      .Field("canObject", &TayaAI::canObject)
      .Field("guardPosition", &TayaAI::guardPosition)
      .Field("playerPosition", &TayaAI::playerPosition)
      .Field("trailDust", &TayaAI::trailDust)
      .Field("proximityCircle", &TayaAI::proximityCircle)
      .Field("aiState", &TayaAI::aiState)
      .Field("emotions", &TayaAI::emotions)
      .Field("moveSpeed", &TayaAI::moveSpeed)
      .Field("emotionSpriteRenderer", &TayaAI::emotionSpriteRenderer)
      .Field("throItemPrefab", &TayaAI::throItemPrefab)
      .Method("TrailDust", &TayaAI::TrailDust);
}

}  // namespace game

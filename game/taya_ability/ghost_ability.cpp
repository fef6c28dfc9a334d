/*
 * Runs the ghost as one routine on this component. isOnCooldown goes up before the routine starts
 * and comes down only at its end, so two ghosts cannot overlap even when a reset cuts the first
 * one short.
 */
#include "game/taya_ability/ghost_ability.h"

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/routine/waits.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/after_image_effect.h"
#include "game/objects/game_state_manager.h"

namespace game {

namespace {

constexpr std::string_view kGhostBlend = "_GhostBlend";

void SetTrail(engine::SceneObject& player, bool on) {
  if (AfterImageEffect* trail = player.GetComponent<AfterImageEffect>()) trail->isActive = on;
}

}  // namespace

void GhostAbility::Start() {
  JoinGameReset();
  // The ghost switch-off shares the game reset's handler; the base class leaves both on destroy.
  subscriptions_.Join(GameStateManager::OnGhostDisable, this, &GhostAbility::ResetDefaultStat);
  _spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void GhostAbility::UseAbility(TayaAI* /*ai*/) {
  if (isOnCooldown) return;
  isOnCooldown = true;
  StartRoutine(Ghost());
}

engine::Routine GhostAbility::Ghost() {
  SFXHandler::Instance->PlaySFX("ghost", false);
  SetTrail(gameObject(), true);
  isGhost = true;
  // Kept so the end clears the material the ghost look went onto.
  const std::shared_ptr<engine::Material> material = engine::Required(_spriteRenderer.Get()).material();
  material->SetFloat(kGhostBlend, 1.0f);
  co_await engine::Seconds(cooldownTime);
  isOnCooldown = false;
  material->SetFloat(kGhostBlend, 0.0f);
  SetTrail(gameObject(), false);
  isGhost = false;
}

// Does not stop the routine: after a reset at 3 s of 7.5, isGhost is false at once, but UseAbility
// is still refused until 7.5 s.
void GhostAbility::ResetDefaultStat() {
  if (engine::SpriteRenderer* sprite = _spriteRenderer.Get()) sprite->material()->SetFloat(kGhostBlend, 0.0f);
  isGhost = false;
}

ENGINE_REGISTER(GhostAbility) {
  engine::RegisterComponent<GhostAbility>("GhostAbility")
      .Base<Ability>()
      .Field("cooldownTime", &GhostAbility::cooldownTime);
}

}  // namespace game

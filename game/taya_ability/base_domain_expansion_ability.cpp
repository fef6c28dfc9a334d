/*
 * Runs the life of an arena round one shared slot: UseAbility claims it and starts the cooldown
 * and the arena's own routine, and DisableDomainExpansion gives it up. FindArenaPieces has to run
 * first, since SetLook works on the pieces it stored and skips the missing ones.
 */
#include "game/taya_ability/base_domain_expansion_ability.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/render/material.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/sprite_renderer.h"
#include "engine/routine/waits.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/taya_ai.h"

namespace game {

void BaseDomainExpansionAbility::UseAbility(TayaAI* ai) {
  // A call refused because another arena runs does not start this arena's cooldown, so it can be
  // tried again as soon as the slot is free.
  if (isOnCooldown || ActiveDomainAbility() != nullptr) return;
  SetActiveDomainAbility(this);
  isOnCooldown = true;
  engine::Component& host = ai != nullptr ? static_cast<engine::Component&>(*ai) : *this;
  // The cooldown counts from the start, with the length it has now.
  host.StartRoutine(Cooldown(cooldownTime));
  host.StartRoutine(DomainExpansion());
}

engine::Routine BaseDomainExpansionAbility::Cooldown(float seconds) {
  // Hosted on the guard: the arena may be gone by the time the wait ends.
  engine::Ref<BaseDomainExpansionAbility> self = this;
  co_await engine::Seconds(seconds);
  if (self) self->isOnCooldown = false;
}

// Only empties the slot; the derived arenas hide their look first and then call this.
void BaseDomainExpansionAbility::DisableDomainExpansion() { SetActiveDomainAbility(nullptr); }

void BaseDomainExpansionAbility::FindArenaPieces(std::string_view boundaryName) {
  _spriteRenderer = GetComponent<engine::SpriteRenderer>();
  JoinGameReset();
  // Found only while on, so the scene leaves the gates up and the arena hides them.
  if (engine::SceneObject* boundary = engine::FindObject(boundaryName)) {
    _boundary = boundary;
    boundary->SetActive(false);
  }
  _settings = engine::FindFirst<engine::PostProcessVolume>();
}

void BaseDomainExpansionAbility::Announce(std::string_view name) {
  engine::Required(GameStateManager::instance.Get()).SetCustomAnnounce(std::string(name));
}

void BaseDomainExpansionAbility::SetLook(bool on) {
  const float amount = on ? 1.0f : 0.0f;
  if (engine::SpriteRenderer* sprite = _spriteRenderer.Get()) sprite->material()->SetFloat("_NegativeAmount", amount);
  if (engine::PostProcessVolume* look = _settings.Get()) look->weight = amount;
  if (engine::SceneObject* boundary = _boundary.Get()) boundary->SetActive(on);
}

void BaseDomainExpansionAbility::EndDomainExpansion() {
  // If a tag ends this arena at 4 s and another starts at 6 s, this routine wakes at 10 s, finds
  // the other in the slot and leaves it alone. The call is virtual, so the derived arena's look
  // goes off too.
  if (ActiveDomainAbility() == this) DisableDomainExpansion();
}

ENGINE_REGISTER(BaseDomainExpansionAbility) {
  engine::RegisterComponent<BaseDomainExpansionAbility>("BaseDomainExpansionAbility")
      .Base<Ability>()
      .Field("_boundary", &BaseDomainExpansionAbility::_boundary)
      .Field("_settings", &BaseDomainExpansionAbility::_settings)
      .Field("cooldownTime", &BaseDomainExpansionAbility::cooldownTime);
}

}  // namespace game

/*
 * Changes the guard's dash by writing straight into the DashAbility on the same object. The values
 * are set back through ResetDefaultStat, which runs both on a game reset and when the arena is
 * switched off, and which requires the dash to have been found.
 */
#include "game/taya_ability/dodge_domain_expansion_ability.h"

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/routine/waits.h"
#include "game/taya_ability/dash_ability.h"

namespace game {

void DodgeDomainExpansionAbility::Start() {
  FindArenaPieces("DomainExpansionBoundary2");
  _dashAbility = GetComponent<DashAbility>();
}

engine::Routine DodgeDomainExpansionAbility::DomainExpansion() {
  // Hosted on the guard: the arena may be gone by the time the wait ends.
  engine::Ref<DodgeDomainExpansionAbility> self = this;
  Announce("DODGE!");
  if (!_dashAbility) _dashAbility = GetComponent<DashAbility>();
  DashAbility& dash = engine::Required(_dashAbility.Get());
  // The dash's duration is left alone, so at 0.6 s a 9-unit dash moves at 9 / 0.6 = 15 units a
  // second.
  dash.dashSpeedMultiplier = 9.0f;
  dash.cooldownTime = 1.0f;
  dash.dashProximityThreshold = 100.0f;
  ShowArena();
  co_await engine::Seconds(kDuration);
  if (self) self->EndDomainExpansion();
}

void DodgeDomainExpansionAbility::DisableDomainExpansion() {
  ResetDefaultStat();
  HideArena();
  BaseDomainExpansionAbility::DisableDomainExpansion();
}

void DodgeDomainExpansionAbility::ResetDefaultStat() {
  DashAbility& dash = engine::Required(_dashAbility.Get());
  dash.dashSpeedMultiplier = 7.0f;
  dash.cooldownTime = 5.0f;
  dash.dashProximityThreshold = 3.0f;
}

ENGINE_REGISTER(DodgeDomainExpansionAbility) {
  engine::RegisterComponent<DodgeDomainExpansionAbility>("DodgeDomainExpansionAbility")
      .Base<BaseDomainExpansionAbility>();
}

}  // namespace game

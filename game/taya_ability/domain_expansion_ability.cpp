#include "game/taya_ability/domain_expansion_ability.h"

#include "engine/data/register.h"
#include "engine/routine/waits.h"

namespace game {

void DomainExpansionAbility::Start() { FindArenaPieces("DomainExpansionBoundary"); }

engine::Routine DomainExpansionAbility::DomainExpansion() {
  // Hosted on the guard: the arena may be gone by the time the wait ends.
  engine::Ref<DomainExpansionAbility> self = this;
  Announce("SURVIVAL");
  ShowArena();
  co_await engine::Seconds(kDuration);
  if (self) self->EndDomainExpansion();
}

void DomainExpansionAbility::DisableDomainExpansion() {
  HideArena();
  BaseDomainExpansionAbility::DisableDomainExpansion();
}

void DomainExpansionAbility::ResetDefaultStat() { cooldownTime = 100.0f; }

ENGINE_REGISTER(DomainExpansionAbility) {
  engine::RegisterComponent<DomainExpansionAbility>("DomainExpansionAbility").Base<BaseDomainExpansionAbility>();
}

}  // namespace game

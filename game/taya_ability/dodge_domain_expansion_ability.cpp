#include "game/taya_ability/dodge_domain_expansion_ability.h"

#include "engine/data/register.h"

namespace game {

// Joined at start even now, so the resets keep the order the guard adds its abilities in.
void DodgeDomainExpansionAbility::Start() { JoinGameReset(); }

// The arena's own cooldown stays; what it resets is the dash, which comes with the arenas.
void DodgeDomainExpansionAbility::ResetDefaultStat() {}

ENGINE_REGISTER(DodgeDomainExpansionAbility) {
  engine::RegisterComponent<DodgeDomainExpansionAbility>("DodgeDomainExpansionAbility")
      .Base<BaseDomainExpansionAbility>();
}

}  // namespace game

#include "game/taya_ability/base_domain_expansion_ability.h"

#include "engine/data/register.h"

namespace game {

// The arena's start comes with the arenas themselves.
void BaseDomainExpansionAbility::UseAbility(TayaAI* /*ai*/) {}

void BaseDomainExpansionAbility::DisableDomainExpansion() { SetActiveDomainAbility(nullptr); }

ENGINE_REGISTER(BaseDomainExpansionAbility) {
  engine::RegisterComponent<BaseDomainExpansionAbility>("BaseDomainExpansionAbility")
      .Base<Ability>()
      .Field("cooldownTime", &BaseDomainExpansionAbility::cooldownTime);
}

}  // namespace game

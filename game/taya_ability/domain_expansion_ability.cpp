#include "game/taya_ability/domain_expansion_ability.h"

#include "engine/data/register.h"

namespace game {

void DomainExpansionAbility::Start() { JoinGameReset(); }

void DomainExpansionAbility::ResetDefaultStat() { cooldownTime = 100.0f; }

ENGINE_REGISTER(DomainExpansionAbility) {
  engine::RegisterComponent<DomainExpansionAbility>("DomainExpansionAbility").Base<BaseDomainExpansionAbility>();
}

}  // namespace game

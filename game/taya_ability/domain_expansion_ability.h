#pragma once
// The SURVIVAL arena: for 10 s the banner names it, the guard turns negative, the field
// darkens and the gates close round the safe zone. Its cooldown is the one the difficulty
// steps shorten.

#include <string_view>

#include "game/taya_ability/base_domain_expansion_ability.h"

namespace game {

class DomainExpansionAbility : public BaseDomainExpansionAbility {
 public:
  static constexpr std::string_view kTypeName = "DomainExpansionAbility";

  void DisableDomainExpansion() override;
  void ResetDefaultStat() override;
  void Start() override;

 protected:
  engine::Routine DomainExpansion() override;
};

}  // namespace game

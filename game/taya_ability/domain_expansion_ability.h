#pragma once
// The SURVIVAL arena. For now it only unlocks, keeps the cooldown that the difficulty steps
// shorten, and puts that cooldown back at a game reset; its timed look comes with the arenas.

#include <string_view>

#include "game/taya_ability/base_domain_expansion_ability.h"

namespace game {

class DomainExpansionAbility : public BaseDomainExpansionAbility {
 public:
  static constexpr std::string_view kTypeName = "DomainExpansionAbility";

  void ResetDefaultStat() override;
  void Start() override;
};

}  // namespace game

#pragma once
// The DODGE! arena. For now it only unlocks and joins the game reset; the boosted dash and
// its timed look come with the arenas.

#include <string_view>

#include "game/taya_ability/base_domain_expansion_ability.h"

namespace game {

class DodgeDomainExpansionAbility : public BaseDomainExpansionAbility {
 public:
  static constexpr std::string_view kTypeName = "DodgeDomainExpansionAbility";

  void ResetDefaultStat() override;
  void Start() override;
};

}  // namespace game

#pragma once
// The DODGE! arena: SURVIVAL's look and gates with its own boundary, and for its 10 s the
// guard's dash reaches anywhere on the field and fires every second. Its own cooldown never
// shortens. Its switch-off and its reset put the dash at 7 / 5 / 3, not back to what it was.

#include <string_view>

#include "engine/core/object.h"
#include "game/taya_ability/base_domain_expansion_ability.h"

namespace game {

class DashAbility;

class DodgeDomainExpansionAbility : public BaseDomainExpansionAbility {
 public:
  static constexpr std::string_view kTypeName = "DodgeDomainExpansionAbility";

  void DisableDomainExpansion() override;
  // The dash's values after an arena; the arena's own cooldown stays.
  void ResetDefaultStat() override;
  void Start() override;

 protected:
  engine::Routine DomainExpansion() override;

 private:
  // The guard's dash, from the start step on.
  engine::Ref<DashAbility> _dashAbility;
};

}  // namespace game

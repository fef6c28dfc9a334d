#pragma once
// What the guard's two arenas share: at most one arena runs at a time, kept in
// `ActiveDomainAbility`, and each counts its cooldown from its own start. The arenas' timed
// look and their start are still to come; for now an arena can be unlocked, reset and
// switched off, which is all the guard asks of it.

#include <string_view>

#include "engine/core/object.h"
#include "game/taya_ability/ability.h"

namespace game {

class BaseDomainExpansionAbility : public Ability {
 public:
  static constexpr std::string_view kTypeName = "BaseDomainExpansionAbility";

  // The arena now running, or null. It outlives the scene: an arena destroyed by a reload
  // reads as null through the reference.
  static BaseDomainExpansionAbility* ActiveDomainAbility() { return activeDomainAbility_.Get(); }

  // Seconds from an arena's start until it may start again.
  float cooldownTime = 100.0f;

  void UseAbility(TayaAI* ai) override;
  virtual void DisableDomainExpansion();

 protected:
  static void SetActiveDomainAbility(BaseDomainExpansionAbility* arena) { activeDomainAbility_ = arena; }

  bool isOnCooldown = false;

 private:
  static inline engine::Ref<BaseDomainExpansionAbility> activeDomainAbility_;
};

}  // namespace game

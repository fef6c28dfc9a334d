// The guard's abilities on the small match scene: what the guard attaches at its start, what
// a game reset puts back, and the single running arena that a destroyed arena cannot hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/taya_ability/base_domain_expansion_ability.h"
#include "game/taya_ability/dodge_domain_expansion_ability.h"
#include "game/taya_ability/domain_expansion_ability.h"
#include "match_fixture.h"

using game::Ability;
using game::BaseDomainExpansionAbility;
using game::GameStateManager;
using game::TayaAI;
using game::testing::MatchFixture;

namespace {

// An arena that only claims the running slot, to see what the slot makes of it.
struct ClaimingArena : BaseDomainExpansionAbility {
  void ResetDefaultStat() override {}
  engine::Routine DomainExpansion() override { co_return; }
  void Claim() { SetActiveDomainAbility(this); }
};

class GuardAbilitiesTest : public MatchFixture {
 protected:
  engine::Ref<TayaAI> taya;

  void SetUp() override {
    MatchFixture::SetUp();
    Load({.withGuard = true});
    taya = h->FindFirst<TayaAI>();
  }
};

}  // namespace

TEST_F(GuardAbilitiesTest, TheGuardAttachesItsAbilitiesToItselfInOrder) {
  std::vector<std::string> kinds;
  for (const engine::Ref<Ability>& a : taya->abilities) {
    ASSERT_TRUE(a);
    EXPECT_EQ(&a->gameObject(), &taya->gameObject());
    EXPECT_FALSE(a->isActive);
    EXPECT_TRUE(a->ExclusiveGroup().empty());
    kinds.push_back(a->TypeName());
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"DodgeDomainExpansionAbility", "DashAbility", "DomainExpansionAbility"}));
}

TEST_F(GuardAbilitiesTest, AGameResetLocksEveryAbilityAndRestoresTheSurvivalCooldown) {
  auto* survival = taya->gameObject().GetComponent<game::DomainExpansionAbility>();
  for (const engine::Ref<Ability>& a : taya->abilities) a->isActive = true;
  survival->cooldownTime = 15.0f;
  hub->InvokeGameReset();
  for (const engine::Ref<Ability>& a : taya->abilities) EXPECT_FALSE(a->isActive);
  EXPECT_EQ(survival->cooldownTime, 100.0f);
}

TEST_F(GuardAbilitiesTest, TheRunningArenaIsNoneOnceSwitchedOffOrDestroyed) {
  auto* arena = h->CreateObject("Arena")->AddComponent<ClaimingArena>();
  arena->Claim();
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), arena);
  arena->DisableDomainExpansion();
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);

  arena->Claim();
  engine::Destroy(&arena->gameObject());
  h.Step(1);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
}

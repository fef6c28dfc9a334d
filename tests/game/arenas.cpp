// The guard's two arenas on the small match scene, with both gate boundaries and the arena
// look: which arena the chase starts, the 10 s look and its cooldown, DODGE's dash, what a tag
// and a game reset switch off, and a reload in the middle of an arena.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/material.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/sprite_renderer.h"
#include "game/taya_ability/base_domain_expansion_ability.h"
#include "game/taya_ability/dash_ability.h"
#include "game/taya_ability/dodge_domain_expansion_ability.h"
#include "game/taya_ability/domain_expansion_ability.h"
#include "game/taya_ability/ghost_ability.h"
#include "match_fixture.h"

using engine::LogLevel;
using game::BaseDomainExpansionAbility;
using game::DashAbility;
using game::DodgeDomainExpansionAbility;
using game::DomainExpansionAbility;
using game::TayaAI;
using game::testing::MatchFixture;
using TayaState = game::TayaAI::TayaState;

namespace {

struct DashValues {
  float length, duration, cooldown, range;
  bool operator==(const DashValues&) const = default;
};
std::ostream& operator<<(std::ostream& os, const DashValues& v) {
  return os << v.length << " / " << v.duration << " / " << v.cooldown << " / " << v.range;
}

class ArenaTest : public MatchFixture {
 protected:
  engine::Ref<TayaAI> taya;
  engine::Ref<DashAbility> dash;
  engine::Ref<DomainExpansionAbility> survival;
  engine::Ref<DodgeDomainExpansionAbility> dodge;
  engine::Ref<engine::SceneObject> survivalGates;
  engine::Ref<engine::SceneObject> dodgeGates;
  engine::Ref<engine::PostProcessVolume> look;

  static void BuildArenaMatch(engine::World& w) {
    BuildMatch(w, {.withGuard = true});
    // Both boundaries stand at load for their arenas to find; the look starts off.
    for (const char* name : {"DomainExpansionBoundary", "DomainExpansionBoundary2"}) w.CreateObject(name);
    w.CreateObject("Arena Look")->AddComponent<engine::PostProcessVolume>()->weight = 0.0f;
  }

  void SetUp() override {
    MatchFixture::SetUp();
    engine::Audio::UseHeadless();
    ASSERT_TRUE(h.Build(BuildArenaMatch, "Match"));
    h.Step(2);
    BindArena();
  }
  void BindArena() {
    Bind();
    taya = h->FindFirst<TayaAI>();
    dash = taya->gameObject().GetComponent<DashAbility>();
    survival = taya->gameObject().GetComponent<DomainExpansionAbility>();
    dodge = taya->gameObject().GetComponent<DodgeDomainExpansionAbility>();
    survivalGates = AnyObject("DomainExpansionBoundary");
    dodgeGates = AnyObject("DomainExpansionBoundary2");
    look = h->FindFirst<engine::PostProcessVolume>();
  }

  engine::SceneObject* AnyObject(std::string_view name) {
    for (engine::SceneObject* o : h->AllObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
  // The guard's own steps out of the way; the arenas' routines still run on it.
  void StillGuard() { taya->SetEnabled(false); }
  void StartChase() {
    h.Advance(2.1);  // past the player's first untargetable window
    LeaveSafeZone();
    h.Advance(0.3);
    ASSERT_EQ(taya->currentState, TayaState::Chase);
  }

  float Negative() { return taya->spriteRenderer->material()->GetFloat("_NegativeAmount"); }
  DashValues Dash() {
    return {dash->dashSpeedMultiplier, dash->dashDuration, dash->cooldownTime, dash->dashProximityThreshold};
  }
  // Whether an arena's whole look is on (or off): the negative guard, the look, its gates.
  void ExpectLook(bool on, const engine::Ref<engine::SceneObject>& gates) {
    EXPECT_FLOAT_EQ(Negative(), on ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(look->weight, on ? 1.0f : 0.0f);
    EXPECT_EQ(gates->IsActiveSelf(), on);
  }
};

}  // namespace

TEST_F(ArenaTest, EachArenaHidesItsOwnGatesAtStartAndNoneRuns) {
  ASSERT_TRUE(survivalGates && dodgeGates);
  EXPECT_EQ(survival->_boundary.Get(), survivalGates.Get());
  EXPECT_EQ(dodge->_boundary.Get(), dodgeGates.Get());
  EXPECT_FALSE(survivalGates->IsActiveSelf());
  EXPECT_FALSE(dodgeGates->IsActiveSelf());
  EXPECT_EQ(survival->_settings.Get(), look.Get());
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
  // Before any arena runs DODGE's switch-off already reaches the dash.
  dodge->DisableDomainExpansion();
  EXPECT_EQ(Dash(), (DashValues{7, 0.6f, 5, 3}));
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(ArenaTest, WithBothUnlockedTheChaseStartsDodgeAndSurvivalIsRefusedMeanwhile) {
  dodge->isActive = true;
  survival->isActive = true;
  StartChase();
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), dodge.Get());
  EXPECT_EQ(BannerText(), "DODGE!");
  ExpectLook(true, dodgeGates);
  EXPECT_FALSE(survivalGates->IsActiveSelf());

  survival->UseAbility(taya.Get());
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), dodge.Get());
  EXPECT_FALSE(survivalGates->IsActiveSelf());
  EXPECT_EQ(BannerText(), "DODGE!");
}

TEST_F(ArenaTest, SurvivalRunsTenSecondsAndIsReadyAgainItsCooldownAfterItsStart) {
  StillGuard();
  survival->cooldownTime = 30.0f;
  const double start = h.time();
  survival->UseAbility(taya.Get());
  survival->cooldownTime = 15.0f;  // a step during the cooldown does not shorten it
  EXPECT_EQ(BannerText(), "SURVIVAL");
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), survival.Get());
  ExpectLook(true, survivalGates);
  EXPECT_FALSE(dodgeGates->IsActiveSelf());
  EXPECT_EQ(Dash(), (DashValues{6, 0.6f, 10, 3}));  // SURVIVAL leaves the dash alone

  h.Advance(9.9);
  ExpectLook(true, survivalGates);
  h.Advance(0.15);
  ExpectLook(false, survivalGates);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);

  // Over, but cooling down until 30 s after its start.
  survival->UseAbility(taya.Get());
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
  while (h.time() < start + 29.9) h.Step(1);
  survival->UseAbility(taya.Get());
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
  h.Advance(0.15);
  survival->UseAbility(taya.Get());
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), survival.Get());
}

TEST_F(ArenaTest, DodgeBoostsTheDashWhileItRunsAndLeavesItAtSevenFiveThree) {
  StillGuard();
  taya->IncreaseStats(20000);
  taya->IncreaseStats(20000);
  ASSERT_TRUE(dodge->isActive);
  EXPECT_EQ(dodge->cooldownTime, 100.0f);  // the steps shorten only SURVIVAL's
  dash->dashDuration = 0.7f;
  dodge->UseAbility(taya.Get());
  EXPECT_EQ(BannerText(), "DODGE!");
  ExpectLook(true, dodgeGates);
  EXPECT_FALSE(survivalGates->IsActiveSelf());
  EXPECT_EQ(Dash(), (DashValues{9, 0.7f, 1, 100}));
  h.Advance(9.9);
  EXPECT_EQ(Dash(), (DashValues{9, 0.7f, 1, 100}));
  h.Advance(0.15);
  ExpectLook(false, dodgeGates);
  EXPECT_EQ(Dash(), (DashValues{7, 0.7f, 5, 3}));
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
  EXPECT_EQ(dodge->cooldownTime, 100.0f);
}

TEST_F(ArenaTest, ATagSwitchesOffEveryUnlockedArenaRunningOrNot) {
  struct Row {
    const char* name;
    bool dodgeUnlocked, survivalUnlocked, survivalRuns;
    DashValues dashAfter;
  };
  const std::vector<Row> rows = {
      {"SURVIVAL runs, DODGE locked", false, true, true, {6, 0.6f, 10, 3}},
      {"SURVIVAL runs, DODGE unlocked", true, true, true, {7, 0.6f, 5, 3}},
      {"nothing runs, DODGE unlocked", true, true, false, {7, 0.6f, 5, 3}},
      {"nothing runs, both locked", false, false, false, {6, 0.6f, 10, 3}},
  };
  StillGuard();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    hub->InvokeGameReset();
    h.Advance(10.1);  // whatever ran before has ended
    dodge->isActive = r.dodgeUnlocked;
    survival->isActive = r.survivalUnlocked;
    if (r.survivalRuns) {
      survival->cooldownTime = 0.0f;
      survival->UseAbility(taya.Get());
      ASSERT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), survival.Get());
    } else {
      // A look left on by someone else is still cleared by an unlocked arena's switch-off.
      look->weight = 1.0f;
    }
    h.Advance(1.0);
    taya->DisableAllActiveAbilities();
    EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
    EXPECT_FLOAT_EQ(look->weight, r.dodgeUnlocked || r.survivalUnlocked ? 0.0f : 1.0f);
    EXPECT_FALSE(survivalGates->IsActiveSelf());
    EXPECT_FLOAT_EQ(Negative(), 0.0f);
    EXPECT_EQ(Dash(), r.dashAfter);
    look->weight = 0.0f;
  }
}

TEST_F(ArenaTest, AnArenaEndedByATagLeavesTheArenaThatStartedAfterItAlone) {
  StillGuard();
  dodge->isActive = true;
  survival->isActive = true;
  const double start = h.time();
  dodge->UseAbility(taya.Get());
  h.Advance(2.0);
  taya->DisableAllActiveAbilities();  // the tag
  ExpectLook(false, dodgeGates);
  EXPECT_EQ(Dash(), (DashValues{7, 0.6f, 5, 3}));

  h.Advance(1.0);
  survival->UseAbility(taya.Get());
  ASSERT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), survival.Get());
  dash->cooldownTime = 2.0f;  // so the end of DODGE's routine would show if it touched the dash

  // DODGE's routine ends 10 s after its start: SURVIVAL's look, gates and slot stay.
  while (h.time() < start + 10.1) h.Step(1);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), survival.Get());
  ExpectLook(true, survivalGates);
  EXPECT_FALSE(dodgeGates->IsActiveSelf());
  EXPECT_EQ(dash->cooldownTime, 2.0f);

  // SURVIVAL's own end, 10 s after its start, takes everything down.
  while (h.time() < start + 13.1) h.Step(1);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
  ExpectLook(false, survivalGates);
}

TEST_F(ArenaTest, AGameResetMidArenaRestoresTheValuesButTheLookWaitsForTheRoutine) {
  StillGuard();
  dodge->isActive = true;
  survival->isActive = true;
  survival->cooldownTime = 15.0f;
  dodge->UseAbility(taya.Get());
  h.Advance(3.0);
  hub->InvokeGameReset();
  // DODGE's reset (7 / 5 / 3) runs before the dash's own.
  EXPECT_EQ(Dash(), (DashValues{6, 0.6f, 10, 3}));
  EXPECT_EQ(survival->cooldownTime, 100.0f);
  EXPECT_FALSE(dodge->isActive);
  ExpectLook(true, dodgeGates);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), dodge.Get());
  h.Advance(7.1);
  ExpectLook(false, dodgeGates);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
}

TEST_F(ArenaTest, AfterAReloadMidArenaTheOldArenaReadsAsNoneAndTheNewGuardStartsOne) {
  StillGuard();
  dodge->UseAbility(taya.Get());
  engine::Ref<DodgeDomainExpansionAbility> old = dodge;
  h.Advance(2.0);
  ASSERT_TRUE(h.Load("Match"));
  h.Step(2);
  BindArena();
  EXPECT_FALSE(old);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
  EXPECT_FALSE(dodgeGates->IsActiveSelf());

  survival->isActive = true;
  StartChase();
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), survival.Get());
  ExpectLook(true, survivalGates);
  h.Advance(10.0);  // the old arena's routine went with its guard: nothing of it comes back
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(ArenaTest, AGhostPlayerStartsNoArena) {
  survival->isActive = true;
  h.Advance(2.1);
  player->GetComponent<game::GhostAbility>()->UseAbility(nullptr);
  LeaveSafeZone();
  h.Advance(1.0);
  ASSERT_EQ(taya->currentState, TayaState::Chase);
  EXPECT_EQ(BaseDomainExpansionAbility::ActiveDomainAbility(), nullptr);
  EXPECT_FALSE(survivalGates->IsActiveSelf());
}

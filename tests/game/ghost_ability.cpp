// The player's ghost mode on the small match scene with the guard acting: the look, the
// guard holding off, the single use while it lasts, and the switch-offs that clear the look
// early while the cooldown runs on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "game/objects/after_image_effect.h"
#include "game/taya_ability/ghost_ability.h"
#include "match_fixture.h"

using game::GameStateManager;
using game::GhostAbility;
using game::TayaAI;
using game::testing::MatchFixture;
using TayaState = game::TayaAI::TayaState;

namespace {

class GhostAbilityTest : public MatchFixture {
 protected:
  engine::HeadlessAudioDevice* device = nullptr;
  engine::Ref<TayaAI> taya;
  engine::Ref<GhostAbility> ghost;
  engine::Ref<game::AfterImageEffect> trail;

  void SetUp() override {
    MatchFixture::SetUp();
    device = &engine::Audio::UseHeadless();
    Load({.withGuard = true});
    taya = h->FindFirst<TayaAI>();
    ghost = player->GetComponent<GhostAbility>();
    // Only its switch is watched: left disabled, it draws nothing and needs no copy template.
    trail = player->AddComponent<game::AfterImageEffect>();
    trail->SetEnabled(false);
    h.Advance(2.1);  // past the player's first untargetable window
  }

  float Blend() { return player->GetComponent<engine::SpriteRenderer>()->material()->GetFloat("_GhostBlend"); }
  int GhostSounds() { return static_cast<int>(device->Starts("ghost").size()); }
  // Out of the safe zone and far enough from the guard that a chase takes a while.
  void BeChased() {
    LeaveSafeZone();
    h.Advance(0.3);
    ASSERT_EQ(taya->currentState, TayaState::Chase);
  }
};

}  // namespace

TEST_F(GhostAbilityTest, ThePickUpGivesThePlayerOneReadyGhost) {
  ASSERT_TRUE(ghost);
  EXPECT_EQ(player->GetComponents<GhostAbility>().size(), 1u);
  EXPECT_FLOAT_EQ(ghost->cooldownTime, 7.5f);
  EXPECT_FALSE(ghost->GetIsGhost());
}

TEST_F(GhostAbilityTest, AGhostIsLeftAloneByTheGuardUntilItEnds) {
  BeChased();
  ghost->UseAbility(nullptr);
  EXPECT_TRUE(ghost->GetIsGhost());
  EXPECT_EQ(GhostSounds(), 1);
  EXPECT_FLOAT_EQ(Blend(), 1.0f);
  EXPECT_TRUE(trail->isActive);

  h.Step(1);  // the velocity of the last chase step still moves the body once
  const engine::Vec3 at = taya->transform().position();
  h.Advance(7.3);
  EXPECT_TRUE(ghost->GetIsGhost());
  EXPECT_EQ(taya->currentState, TayaState::Chase);
  EXPECT_EQ(taya->rb->velocity(), (engine::Vec2{0, 0}));
  EXPECT_NEAR(taya->transform().position().y, at.y, 1e-4f);

  h.Advance(0.3);
  EXPECT_FALSE(ghost->GetIsGhost());
  EXPECT_FLOAT_EQ(Blend(), 0.0f);
  EXPECT_FALSE(trail->isActive);
  h.Step(2);
  EXPECT_GT(taya->rb->velocity().Magnitude(), 0.0f);  // chasing again
}

TEST_F(GhostAbilityTest, AUseWhileAGhostDoesNothingAndOneRightAfterWorks) {
  ghost->UseAbility(nullptr);
  h.Advance(3.0);
  ghost->UseAbility(nullptr);
  EXPECT_EQ(GhostSounds(), 1);
  h.Advance(4.4);
  EXPECT_TRUE(ghost->GetIsGhost());
  h.Advance(0.2);  // 7.5 s after the first use, not the second
  ASSERT_FALSE(ghost->GetIsGhost());

  ghost->UseAbility(nullptr);
  EXPECT_TRUE(ghost->GetIsGhost());
  EXPECT_EQ(GhostSounds(), 2);
  EXPECT_FLOAT_EQ(Blend(), 1.0f);
}

TEST_F(GhostAbilityTest, ASwitchOffClearsTheLookAtOnceButTheCooldownRunsOn) {
  struct Case {
    const char* name;
    std::function<void(GameStateManager&)> raise;
  };
  const std::vector<Case> cases = {
      {"ghost switch-off", [](GameStateManager& m) { m.OnGhostDisableInvoke(); }},
      {"game reset", [](GameStateManager& m) { m.InvokeGameReset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ghost->UseAbility(nullptr);
    ASSERT_TRUE(ghost->GetIsGhost());
    const int sounds = GhostSounds();
    h.Advance(1.0);
    c.raise(*hub);
    EXPECT_FALSE(ghost->GetIsGhost());
    EXPECT_FLOAT_EQ(Blend(), 0.0f);
    EXPECT_TRUE(trail->isActive);

    // Still cooling down: a use now is refused, and the ghost is ready when its span ends.
    ghost->UseAbility(nullptr);
    EXPECT_FALSE(ghost->GetIsGhost());
    EXPECT_EQ(GhostSounds(), sounds);
    h.Advance(6.6);
    EXPECT_FALSE(trail->isActive);
    ghost->UseAbility(nullptr);
    EXPECT_TRUE(ghost->GetIsGhost());
    EXPECT_EQ(GhostSounds(), sounds + 1);
    h.Advance(7.6);
    ASSERT_FALSE(ghost->GetIsGhost());
  }
}

TEST_F(GhostAbilityTest, AGhostIsNotTaggedEvenWhenTheGuardStandsOnIt) {
  BeChased();
  ghost->UseAbility(nullptr);
  taya->transform().SetPosition(player->transform().position());
  h.Advance(1.0);
  EXPECT_EQ(hub->maxTsinelasCount, 3);
  EXPECT_EQ(taya->currentState, TayaState::Chase);
}

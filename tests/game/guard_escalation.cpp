// The guard's escalation on the small match scene: the difficulty step, the items it throws
// after each award, and its dash with the wind-up ring, the wall stop and the multiplier.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/data/layer_mask.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/body2d.h"
#include "engine/physics/box_collider2d.h"
#include "game/objects/after_image_effect.h"
#include "game/objects/item_effect.h"
#include "game/taya_ability/dash_ability.h"
#include "game/taya_ability/dodge_domain_expansion_ability.h"
#include "game/taya_ability/domain_expansion_ability.h"
#include "match_fixture.h"

using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using game::DashAbility;
using game::EffectType;
using game::GameStateManager;
using game::ItemEffect;
using game::ScoreSystem;
using game::TayaAI;
using game::testing::MatchFixture;
using TayaState = game::TayaAI::TayaState;

namespace {

class GuardEscalationTest : public MatchFixture {
 protected:
  engine::HeadlessAudioDevice* device = nullptr;
  engine::Ref<TayaAI> taya;
  engine::Ref<DashAbility> dash;
  engine::Ref<game::DomainExpansionAbility> survival;
  engine::Ref<game::DodgeDomainExpansionAbility> dodge;
  engine::Ref<engine::SceneObject> indicator;
  engine::Ref<game::PlayerMovement> movement;
  engine::Ref<game::AfterImageEffect> trail;

  void SetUp() override {
    MatchFixture::SetUp();
    device = &engine::Audio::UseHeadless();
    ASSERT_TRUE(h.Build(
        [](engine::World& w) {
          BuildMatch(w, {.withGuard = true});
          // The ring under the guard's feet, on at load so the dash can find it.
          w.CreateObject("DashIndicator", w.FindObject("Enemy"));
        },
        "Match"));
    h.Step(2);
    Bind();
    taya = h->FindFirst<TayaAI>();
    dash = taya->gameObject().GetComponent<DashAbility>();
    survival = taya->gameObject().GetComponent<game::DomainExpansionAbility>();
    dodge = taya->gameObject().GetComponent<game::DodgeDomainExpansionAbility>();
    indicator = taya->gameObject().FindChild("DashIndicator");
    movement = player->GetComponent<game::PlayerMovement>();
    ASSERT_TRUE(dash);
    std::string error;
    engine::Ref<engine::SceneObject> copy =
        engine::SceneLoader::LoadTemplate(h.world(), "templates/afterimage.json", error);
    ASSERT_TRUE(copy) << error;
    trail = taya->gameObject().AddComponent<game::AfterImageEffect>();
    trail->sourceRenderer = taya->spriteRenderer;
    trail->afterImagePrefab = copy;
  }

  void StartChase() {
    h.Advance(2.1);  // past the player's first untargetable window
    LeaveSafeZone();
    h.Advance(0.3);
    ASSERT_EQ(taya->currentState, TayaState::Chase);
  }
  float Multiplier() const { return ScoreSystem::instance->GetScoreMultiplier(); }
  Vec2 GuardAt() const { return taya->rb->position(); }
  bool Charging() const { return taya->animator->GetBool("charge"); }

  // The dash's own mechanics, with the guard's per-frame steps out of the way: its routines
  // still run on it.
  void StillGuardAndPlayer(Vec3 guard, Vec3 playerAt) {
    taya->SetEnabled(false);
    taya->transform().SetPosition(guard);
    taya->rb->SetVelocity({0, 0});
    player->transform().SetPosition(playerAt);
    player->GetComponent<engine::Body2D>()->SetVelocity({0, 0});
    h.Step(1);
  }
  engine::SceneObject* AddWall(Vec3 at, Vec2 size) {
    auto* wall = h->CreateObject("Wall");
    wall->SetLayer(engine::LayerMask::NameToLayer("Walls"));
    wall->transform().SetPosition(at);
    wall->AddComponent<engine::BoxCollider2D>()->size = size;
    return wall;
  }
  // Steps single frames until the dash has taken the body and handed it back (or `seconds`
  // pass); returns for how long the dash held it.
  double RunUntilDashEnds(double seconds) {
    std::optional<double> dashFrom;
    for (int frame = 0; frame < seconds * 60; ++frame) {
      h.Step(1);
      const bool kinematic = taya->rb->bodyType == engine::BodyType2D::Kinematic;
      if (dashFrom && !kinematic) return h.time() - *dashFrom;
      if (!dashFrom && kinematic) dashFrom = h.time();
    }
    return 0;
  }
};

}  // namespace

TEST_F(GuardEscalationTest, AMatchStartsFromTheDashsResetValuesWithTheRingHidden) {
  EXPECT_EQ(dash->dashSpeedMultiplier, 6.0f);
  EXPECT_EQ(dash->dashDuration, 0.6f);
  EXPECT_EQ(dash->cooldownTime, 10.0f);
  EXPECT_EQ(dash->dashProximityThreshold, 3.0f);
  EXPECT_EQ(dash->DashIndicator.Get(), indicator.Get());
  EXPECT_FALSE(indicator->IsActiveSelf());
  // A game reset after a DODGE or the steps comes back to the same values.
  dash->dashSpeedMultiplier = 9.0f;
  dash->cooldownTime = 1.0f;
  dash->dashProximityThreshold = 100.0f;
  hub->InvokeGameReset();
  EXPECT_EQ(dash->dashSpeedMultiplier, 6.0f);
  EXPECT_EQ(dash->cooldownTime, 10.0f);
  EXPECT_EQ(dash->dashProximityThreshold, 3.0f);
}

TEST_F(GuardEscalationTest, EachStepUnlocksOneAbilityByScoreAndShowsItsFace) {
  struct Row {
    int score;
    bool dodge, dash, survival;
    const char* face;
  };
  const std::vector<Row> rows = {
      {4999, false, false, false, "neutral"},  {5000, false, true, false, "neutral"},
      {9999, false, true, false, "neutral"},   {10000, false, false, true, "furious"},
      {20000, true, false, false, "surprised"},
  };
  engine::ui::Image& face = *taya->emotionSpriteRenderer;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.score);
    hub->InvokeGameReset();
    face.gameObject().SetActive(false);
    face.sprite = nullptr;
    const int items = taya->throwItemCount;
    const float speed = taya->moveSpeed;
    const float survivalCooldown = survival->cooldownTime;

    taya->IncreaseStats(r.score);

    EXPECT_EQ(dodge->isActive, r.dodge);
    EXPECT_EQ(dash->isActive, r.dash);
    EXPECT_EQ(survival->isActive, r.survival);
    ASSERT_TRUE(face.sprite);
    EXPECT_EQ(face.sprite->name, r.face);
    EXPECT_TRUE(face.gameObject().IsActiveSelf());
    EXPECT_EQ(taya->throwItemCount, items + 1);
    EXPECT_FLOAT_EQ(taya->moveSpeed, speed + 0.25f);
    EXPECT_FLOAT_EQ(dash->dashSpeedMultiplier, 6.1f);
    EXPECT_EQ(survival->cooldownTime, survivalCooldown - 5.0f);
  }
  // Earlier unlocks stay through later steps.
  hub->InvokeGameReset();
  taya->IncreaseStats(5000);
  taya->IncreaseStats(10000);
  taya->IncreaseStats(20000);
  EXPECT_TRUE(dash->isActive && survival->isActive && dodge->isActive);
}

TEST_F(GuardEscalationTest, ABoostedDashGrowsFasterAndSurvivalsCooldownBottomsOutAtFifteen) {
  dash->cooldownTime = 1.0f;  // as during a DODGE
  taya->IncreaseStats(100);
  EXPECT_FLOAT_EQ(dash->dashSpeedMultiplier, 6.25f);

  hub->InvokeGameReset();
  std::vector<float> cooldowns;
  for (int step = 1; step <= 18; ++step) {
    taya->IncreaseStats(100);
    cooldowns.push_back(survival->cooldownTime);
  }
  EXPECT_EQ(cooldowns[0], 95.0f);
  EXPECT_EQ(cooldowns[15], 20.0f);
  EXPECT_EQ(cooldowns[16], 15.0f);  // the 17th step
  EXPECT_EQ(cooldowns[17], 15.0f);
  EXPECT_FLOAT_EQ(dash->dashSpeedMultiplier, 6.0f + 18 * 0.1f);
}

TEST_F(GuardEscalationTest, AfterAnAwardTheGuardStandsAndTossesItsItemsOneByOne) {
  std::string error;
  engine::Ref<engine::SceneObject> item = engine::SceneLoader::LoadTemplate(h.world(), "templates/item.json", error);
  ASSERT_TRUE(item) << error;
  taya->throItemPrefab = item;
  taya->throwItemCount = 3;
  const double start = h.time();
  GameStateManager::OnScoreIncreased.Invoke();
  EXPECT_FALSE(taya->canMove);

  std::vector<double> spawnedAt;
  std::vector<bool> triggered;
  while (h.time() - start < 1.0) {
    taya->animator->ResetTrigger("throw");
    h.Step(1);
    const auto items = h->FindAll<ItemEffect>();
    if (items.size() > spawnedAt.size()) {
      spawnedAt.push_back(h.time() - start);
      triggered.push_back(taya->animator->GetBool("throw"));
      const ItemEffect& newest = *items.back();
      EXPECT_TRUE(newest.effect == EffectType::Push || newest.effect == EffectType::Stun ||
                  newest.effect == EffectType::InvertMove);
      // Thrown from where the guard stands.
      EXPECT_NEAR((newest.transform().position() - taya->transform().position()).Magnitude(), 0.0f, 0.5f);
    }
    if (h.time() - start < 0.69) {
      EXPECT_FALSE(taya->canMove) << h.time() - start;
    }
  }
  ASSERT_EQ(spawnedAt.size(), 3u);
  EXPECT_NEAR(spawnedAt[0], 0.15, 0.02);
  EXPECT_NEAR(spawnedAt[1], 0.30, 0.02);
  EXPECT_NEAR(spawnedAt[2], 0.45, 0.02);
  EXPECT_EQ(triggered, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(taya->canMove);
  EXPECT_EQ(h.log().Count(LogLevel::Warning, "THROW ITEMS"), 3);
}

TEST_F(GuardEscalationTest, WithoutAnItemTemplateTheThrowOnlyHoldsTheGuard) {
  struct Row {
    int count;
    int nullLines;
    double holds;
  };
  for (const Row& r : {Row{0, 0, 0.25}, Row{2, 2, 0.55}}) {
    SCOPED_TRACE(r.count);
    taya->throItemPrefab = nullptr;
    taya->throwItemCount = r.count;
    const int before = h.log().Count(LogLevel::Info, "Itemm effect is null");
    GameStateManager::OnScoreIncreased.Invoke();
    h.Advance(r.holds - 0.03);
    EXPECT_FALSE(taya->canMove);
    h.Advance(0.05);
    EXPECT_TRUE(taya->canMove);
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Itemm effect is null") - before, r.nullLines);
    EXPECT_TRUE(h->FindAll<ItemEffect>().empty());
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  }
}

TEST_F(GuardEscalationTest, TheDashFiresOnlyWithThePlayerWithinItsRange) {
  StillGuardAndPlayer({-4, 0, 0}, {-0.99f, 0, 0});  // 3.01 away
  dash->UseAbility(taya.Get());
  EXPECT_FALSE(indicator->IsActiveSelf());
  EXPECT_TRUE(taya->rb->simulated);
  h.Advance(0.7);
  EXPECT_EQ(GuardAt(), (Vec2{-4, 0}));

  // Exactly at the range it fires at once: the refused try started no cooldown.
  player->transform().SetPosition({-1, 0, 0});
  dash->UseAbility(taya.Get());
  EXPECT_TRUE(indicator->IsActiveSelf());
}

TEST_F(GuardEscalationTest, TheWindUpFreezesTheGuardBehindTheRingForHalfASecond) {
  StillGuardAndPlayer({-4, 0, 0}, {-1, 0, 0});
  const double start = h.time();
  dash->UseAbility(taya.Get());
  EXPECT_TRUE(indicator->IsActiveSelf());
  EXPECT_TRUE(Charging());
  EXPECT_FALSE(taya->rb->simulated);
  // The chase keeps writing a velocity; the frozen guard keeps it and stays put.
  taya->rb->SetVelocity({3, 0});
  h.Advance(0.45);
  EXPECT_EQ(GuardAt(), (Vec2{-4, 0}));
  EXPECT_TRUE(indicator->IsActiveSelf());
  while (h.time() - start < 0.5) h.Step(1);
  h.Step(1);
  EXPECT_FALSE(indicator->IsActiveSelf());
  EXPECT_FALSE(Charging());
  EXPECT_TRUE(taya->rb->simulated);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Kinematic);
  EXPECT_EQ(device->Starts("tayadash").size(), 1u);
}

TEST_F(GuardEscalationTest, WithoutTheRingTheDashWaitsTheSameButUnfrozen) {
  engine::Destroy(indicator.Get());
  StillGuardAndPlayer({-4, 0, 0}, {-1, 0, 0});
  ASSERT_FALSE(dash->DashIndicator);
  const double start = h.time();
  dash->UseAbility(taya.Get());
  EXPECT_TRUE(taya->rb->simulated);
  EXPECT_FALSE(Charging());
  h.Advance(0.45);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Dynamic);
  EXPECT_EQ(GuardAt(), (Vec2{-4, 0}));
  while (h.time() - start < 0.5) h.Step(1);
  h.Step(1);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Kinematic);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(GuardEscalationTest, AnOpenFieldDashRunsThirtyOneStepsAndRaisesTheMultiplier) {
  StillGuardAndPlayer({-4, 0, 0}, {-1, 0, 0});
  const float before = Multiplier();
  dash->UseAbility(taya.Get());
  // 30 steps of 0.02 in single precision fall just short of 0.6: a 31st step runs.
  float sum = 0;
  for (int i = 0; i < 30; ++i) sum += 0.02f;
  ASSERT_LT(sum, 0.6f);
  h.Advance(0.55);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Kinematic);
  EXPECT_TRUE(trail->isActive);
  RunUntilDashEnds(2.0);
  EXPECT_FALSE(trail->isActive);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Dynamic);
  EXPECT_EQ(taya->rb->velocity(), (Vec2{0, 0}));
  EXPECT_NEAR(GuardAt().x, -4.0f + 6.2f, 1e-4f);
  EXPECT_NEAR(GuardAt().y, 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(Multiplier(), before + 0.1f);
  // It stays where the dash left it.
  h.Advance(0.5);
  EXPECT_NEAR(GuardAt().x, 2.2f, 1e-4f);
}

TEST_F(GuardEscalationTest, ADashTowardAWallStopsAtTheFirstStepWhoseRayReachesIt) {
  // The wall's near face at x = 0.9; each step travels 0.2.
  AddWall({1.15f, 0, 0}, {0.5f, 4});
  StillGuardAndPlayer({-4, 0, 0}, {-1, 0, 0});
  const float before = Multiplier();
  dash->UseAbility(taya.Get());
  const double held = RunUntilDashEnds(2.0);
  EXPECT_GT(held, 0.4);
  EXPECT_LT(held, 0.55);  // ended at the wall, not after the full 0.6 s
  EXPECT_FALSE(trail->isActive);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Dynamic);
  EXPECT_EQ(taya->rb->velocity(), (Vec2{0, 0}));
  EXPECT_LT(GuardAt().x, 0.9f);           // never inside
  EXPECT_GT(GuardAt().x + 0.2f, 0.9f);    // the next step would have reached it
  EXPECT_FLOAT_EQ(Multiplier(), before + 0.1f);
}

TEST_F(GuardEscalationTest, ACooldownLoweredMidRunDoesNotShortenIt) {
  StillGuardAndPlayer({-4, 0, 0}, {-1, 0, 0});
  dash->UseAbility(taya.Get());
  dash->cooldownTime = 1.0f;
  RunUntilDashEnds(2.0);
  auto tryAgain = [&] {
    StillGuardAndPlayer({-4, 0, 0}, {-1, 0, 0});
    dash->UseAbility(taya.Get());
    return indicator->IsActiveSelf();
  };
  h.Advance(2.0);
  EXPECT_FALSE(tryAgain());
  h.Advance(7.0);  // ten seconds after the first dash fired
  EXPECT_TRUE(tryAgain());
}

TEST_F(GuardEscalationTest, AChasingGuardDashesAtAClosePlayerAndTheDashOutlivesTheTag) {
  dash->isActive = true;
  StartChase();
  // The guard closes in from its post; the dash fires once the player is within 3.
  taya->transform().SetPosition({0, 3.2f, 0});
  MovePlayer({0, 0.5f, 0});
  ASSERT_TRUE(indicator->IsActiveSelf());
  EXPECT_FALSE(taya->rb->simulated);
  ScoreSystem::instance->SetMultiplier(1.0f);

  // The dash carries the guard onto the player: a tag resets the multiplier and switches the
  // arenas off, and the dash still runs to its end and adds its 0.1.
  const int lives = hub->maxTsinelasCount;
  RunUntilDashEnds(2.0);
  EXPECT_EQ(hub->maxTsinelasCount, lives - 1);
  EXPECT_FLOAT_EQ(Multiplier(), ScoreSystem::instance->GetBaseScoreMultiplier() + 0.1f);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Dynamic);
}

TEST_F(GuardEscalationTest, TheTagsOwnStepFiresNoAbilityAtTheUntargetablePlayer) {
  StartChase();
  // Close enough to be tagged at the next chase step, with a dash that would reach the player
  // back at the safe zone.
  taya->transform().SetPosition({0, 0.3f, 0});
  dash->isActive = true;
  dash->dashProximityThreshold = 100.0f;
  const int lives = hub->maxTsinelasCount;
  h.Step(1);
  ASSERT_EQ(hub->maxTsinelasCount, lives - 1);
  EXPECT_FALSE(indicator->IsActiveSelf());
  EXPECT_TRUE(taya->rb->simulated);
  h.Advance(1.0);
  EXPECT_EQ(device->Starts("tayadash").size(), 0u);
}

TEST_F(GuardEscalationTest, ABoostedDashCanWindUpAgainWhileThePreviousDashStillRuns) {
  StillGuardAndPlayer({-4, 0, 0}, {-1, 0, 0});
  dash->cooldownTime = 1.0f;  // as during a DODGE
  dash->dashProximityThreshold = 100.0f;
  const double start = h.time();
  const float before = Multiplier();
  dash->UseAbility(taya.Get());
  while (h.time() - start < 1.02) h.Step(1);
  // Half a second of wind-up and 0.62 s of dash outlast the one-second cooldown.
  ASSERT_EQ(taya->rb->bodyType, engine::BodyType2D::Kinematic);
  dash->UseAbility(taya.Get());
  EXPECT_TRUE(indicator->IsActiveSelf());
  EXPECT_FALSE(taya->rb->simulated);
  h.Advance(2.0);
  EXPECT_FLOAT_EQ(Multiplier(), before + 0.2f);
  EXPECT_EQ(taya->rb->bodyType, engine::BodyType2D::Dynamic);
  EXPECT_TRUE(taya->rb->simulated);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

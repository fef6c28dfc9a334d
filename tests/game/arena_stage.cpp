// The arena's stage pieces in small worlds of their own: a gate piece dropping onto its spot
// each time it is switched on, and the guard's watch spot moved round the can after awards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/testing/headless_world.h"
#include "game/objects/domain_gate_animation.h"
#include "game/objects/game_state_manager.h"
#include "game/taya_ability/random_poistion_from_proximity.h"

using engine::Vec3;
using game::DomainGateAnimation;
using game::RandomPoistionFromProximity;

namespace {

class GateDropTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::Ref<engine::SceneObject> gate;

  void SetUp() override {
    ASSERT_TRUE(h.Build([](engine::World& w) {
      auto* g = w.CreateObject("Gate");
      g->transform().SetPosition({1, 2, 0});
      g->AddComponent<DomainGateAnimation>();
    }));
    gate = h->FindObject("Gate");
  }
  Vec3 At() { return gate->transform().position(); }

  // Runs `seconds` of frames and checks the fall from `rest`: it overshoots below the spot,
  // lands on it when the fall ends, rattles round it and settles exactly on it.
  void ExpectDropOnto(Vec3 rest) {
    EXPECT_FLOAT_EQ(At().y, rest.y + 10.0f);
    EXPECT_FLOAT_EQ(At().x, rest.x);
    float lowest = At().y;
    float widestShake = 0.0f;
    while (h.time() < 0.99 * 0.6 + start) {
      h.Step(1);
      lowest = std::min(lowest, At().y);
    }
    EXPECT_LT(lowest, rest.y - 0.05f);  // the out-back overshoot
    while (h.time() < start + 0.6 + 0.2) {
      h.Step(1);
      widestShake = std::max(widestShake, (At() - rest).Magnitude());
      EXPECT_LE((At() - rest).Magnitude(), 0.2f * 1.5f);
    }
    EXPECT_GT(widestShake, 0.01f);
    h.Advance(0.1);
    EXPECT_FLOAT_EQ(At().x, rest.x);
    EXPECT_FLOAT_EQ(At().y, rest.y);
  }
  double start = 0.0;
};

}  // namespace

TEST_F(GateDropTest, AGateDropsOntoWhereItStoodEachTimeItIsSwitchedOn) {
  start = h.time();
  ExpectDropOnto({1, 2, 0});

  gate->SetActive(false);
  gate->transform().SetPosition({-3, -4, 0});
  h.Step(1);
  gate->SetActive(true);
  start = h.time();
  ExpectDropOnto({-3, -4, 0});
}

TEST_F(GateDropTest, TheDropDistanceAndTimeAreTheGatesOwn) {
  auto* drop = gate->GetComponent<DomainGateAnimation>();
  h.Advance(1.0);
  drop->fallDistance = 3.0f;
  drop->fallDuration = 0.2f;
  drop->AnimateGateFall();
  EXPECT_FLOAT_EQ(At().y, 5.0f);
  h.Advance(0.2 + 0.2 + 0.05);
  EXPECT_FLOAT_EQ(At().y, 2.0f);
}

namespace {

class WatchSpotTest : public ::testing::Test {
 protected:
  engine::testing::HeadlessWorld h;
  engine::Ref<engine::SceneObject> spot;
  engine::Ref<RandomPoistionFromProximity> placer;

  void TearDown() override { engine::Random::ClearScript(); }

  // The first draw goes to the placement at start.
  void Load(float firstUnit, bool withTarget = true) {
    engine::Random::ScriptUnitValues({firstUnit});
    ASSERT_TRUE(h.Build([withTarget](engine::World& w) {
      auto* can = w.CreateObject("Lata Spot");
      can->transform().SetPosition({1, 6, 0});
      auto* post = w.CreateObject("Guard Position");
      post->transform().SetPosition({7, 7, 0});
      auto* p = post->AddComponent<RandomPoistionFromProximity>();
      if (withTarget) p->targetPosition = can;
    }));
    h.Step(1);
    spot = h->FindObject("Guard Position");
    placer = spot->GetComponent<RandomPoistionFromProximity>();
  }
  Vec3 At() { return spot->transform().position(); }
};

}  // namespace

TEST_F(WatchSpotTest, TheSpotLiesOnTheCircleAtTheDrawnAngle) {
  struct Row {
    float unit;
    Vec3 expected;
  };
  const Row rows[] = {
      {0.0f, {3.5f, 6, 0}},   // angle 0
      {1.0f, {3.5f, 6, 0}},   // a full turn: the same point
      {0.25f, {1, 8.5f, 0}},  // a quarter turn
      {0.5f, {-1.5f, 6, 0}},
  };
  Load(0.0f);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.unit);
    engine::Random::ScriptUnitValues({r.unit});
    placer->SetRandomPositionAroundTarget();
    EXPECT_NEAR(At().x, r.expected.x, 1e-5f);
    EXPECT_NEAR(At().y, r.expected.y, 1e-5f);
    EXPECT_FLOAT_EQ(At().z, 0.0f);
  }
}

TEST_F(WatchSpotTest, TheSpotIsPlacedAtStartAndMovedOncePerAward) {
  Load(0.25f);
  EXPECT_NEAR(At().x, 1.0f, 1e-5f);
  EXPECT_NEAR(At().y, 8.5f, 1e-5f);

  engine::Random::ScriptUnitValues({0.5f, 0.0f});
  game::GameStateManager::OnScoreIncreased.Invoke();
  EXPECT_NEAR(At().x, -1.5f, 1e-5f);  // the first value, drawn once
  EXPECT_NEAR(At().y, 6.0f, 1e-5f);
}

TEST_F(WatchSpotTest, WithoutATargetTheSpotStays) {
  Load(0.25f, false);
  EXPECT_EQ(At(), (Vec3{7, 7, 0}));
  game::GameStateManager::OnScoreIncreased.Invoke();
  EXPECT_EQ(At(), (Vec3{7, 7, 0}));
}

// The guard on the small match scene: the match state mapped onto its own, the fetch and
// placement of a knocked can, the tag, and the eviction with and without a slipper to throw
// the can at.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/physics/body2d.h"
#include "game/objects/tsinelas_collision.h"
#include "match_fixture.h"

using engine::LogLevel;
using game::GameStateEnum;
using game::GameStateManager;
using game::TayaAI;
using game::testing::MatchFixture;
using TayaState = game::TayaAI::TayaState;

namespace {

int g_gameOvers = 0;
struct GameOverCounter : engine::Component {
  void Start() override { GameStateManager::OnGameOver.Subscribe(this, &GameOverCounter::Count); }
  void OnDestroy() override { GameStateManager::OnGameOver.Unsubscribe(this, &GameOverCounter::Count); }
  void Count() { ++g_gameOvers; }
};

class GuardTest : public MatchFixture {
 protected:
  engine::HeadlessAudioDevice* device = nullptr;
  engine::Ref<TayaAI> taya;
  engine::Ref<game::LataScript> lata;
  engine::Ref<game::PlayerMovement> movement;

  void SetUp() override {
    MatchFixture::SetUp();
    device = &engine::Audio::UseHeadless();
    g_gameOvers = 0;
    Load({.withGuard = true});
    h->CreateObject("Counter")->AddComponent<GameOverCounter>();
    taya = h->FindFirst<TayaAI>();
    lata = can->GetComponent<game::LataScript>();
    movement = player->GetComponent<game::PlayerMovement>();
    h.Advance(2.1);  // past the player's first untargetable window
    ASSERT_TRUE(movement->isPlayerTargetable);
  }

  engine::Vec3 GuardAt() { return taya->transform().position(); }
  engine::Vec3 Home() { return {0, 6, 0}; }
  void PlaceGuard(engine::Vec3 p) {
    taya->transform().SetPosition(p);
    taya->rb->SetVelocity({0, 0});
  }
  engine::SceneObject* AddThrownSlipper(engine::Vec3 at) {
    auto* s = h->CreateObject("Tsinelas");
    s->transform().SetPosition(at);
    s->AddComponent<game::TsinelasCollision>();
    return s;
  }
  int Sounds(const char* clip) { return static_cast<int>(device->Starts(clip).size()); }
  // Runs frames until `done` holds (at most `seconds`); returns whether it did.
  template <typename F>
  bool RunUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) h.Step(1);
    return done();
  }
};

}  // namespace

TEST_F(GuardTest, TheMatchStateDecidesTheGuardsState) {
  struct Row {
    GameStateEnum match;
    TayaState from;
    TayaState to;
  };
  const std::vector<Row> rows = {
      {GameStateEnum::Throwing, TayaState::Guard, TayaState::Guard},
      {GameStateEnum::Throwing, TayaState::Recover, TayaState::Recover},
      {GameStateEnum::Throwing, TayaState::Holding, TayaState::Holding},
      {GameStateEnum::Throwing, TayaState::Chase, TayaState::Guard},
      {GameStateEnum::Throwing, TayaState::Evict, TayaState::Guard},
      {GameStateEnum::Vulnerable, TayaState::Guard, TayaState::Guard},  // alerted, see below
      {GameStateEnum::Vulnerable, TayaState::Recover, TayaState::Recover},
      {GameStateEnum::Vulnerable, TayaState::Holding, TayaState::Holding},
      {GameStateEnum::Vulnerable, TayaState::Chase, TayaState::Chase},
      {GameStateEnum::Vulnerable, TayaState::Evict, TayaState::Evict},
      {GameStateEnum::Eviction, TayaState::Guard, TayaState::Evict},
      {GameStateEnum::Eviction, TayaState::Recover, TayaState::Recover},
      {GameStateEnum::Eviction, TayaState::Holding, TayaState::Holding},
      {GameStateEnum::Eviction, TayaState::Chase, TayaState::Evict},
      {GameStateEnum::Eviction, TayaState::Evict, TayaState::Evict},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(game::ToString(r.match)) + " / " + std::string(TayaAI::ToString(r.from)));
    // Far from everything, with nothing to fetch and nobody to catch: each state's own step
    // keeps it where it is.
    taya->StopAllRoutines();
    taya->isAlert = false;
    taya->isEvicting = false;
    PlaceGuard({4, 0, 0});
    lata->isPlaced = true;
    lata->canPickUp = false;
    movement->isPlayerTargetable = false;
    hub->state = r.match;
    taya->currentState = r.from;
    h.Step(1);
    EXPECT_EQ(taya->currentState, r.to);
  }
  // A guarding guard alerted by a vulnerable player chases a quarter second later.
  taya->StopAllRoutines();
  taya->isAlert = false;
  hub->state = GameStateEnum::Vulnerable;
  taya->currentState = TayaState::Guard;
  h.Step(1);
  EXPECT_TRUE(taya->isAlert);
  h.Advance(0.2);
  EXPECT_EQ(taya->currentState, TayaState::Guard);
  h.Advance(0.07);
  EXPECT_EQ(taya->currentState, TayaState::Chase);
  EXPECT_FALSE(taya->isAlert);
}

TEST_F(GuardTest, AKnockedCanOutsideTheCircleIsFetchedAndPutBack) {
  can->transform().SetPosition({4, 1, 0});
  lata->isPlaced = false;
  lata->isHit = true;
  lata->canPickUp = false;
  h.Step(2);
  EXPECT_EQ(taya->currentState, TayaState::Recover);
  h.Advance(0.5);
  EXPECT_EQ(taya->rb->velocity(), (engine::Vec2{0, 0}));  // waits for the can to come to rest
  lata->canPickUp = true;
  ASSERT_TRUE(RunUntil([&] { return taya->currentState == TayaState::Holding; }, 5.0));
  EXPECT_TRUE(taya->isHoldingCan);
  EXPECT_FALSE(can->IsActiveSelf());
  h.log().Clear();
  ASSERT_TRUE(RunUntil([&] { return taya->currentState == TayaState::Guard; }, 5.0));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "PLACE CAN"));
  EXPECT_TRUE(can->IsActiveSelf());
  EXPECT_FALSE(taya->isHoldingCan);
  EXPECT_EQ(can->transform().position(), Home());
  EXPECT_TRUE(lata->isPlaced);
  EXPECT_FALSE(lata->isHit || lata->canPickUp);
  // Back to its post.
  h.Advance(2.0);
  EXPECT_NEAR(GuardAt().y, 4.5f, 0.1f);
}

TEST_F(GuardTest, ACanKnockedInsideTheCircleIsLeftUntilTheGuardWouldChase) {
  can->transform().SetPosition({0.8f, 6.5f, 0});
  lata->isPlaced = false;
  lata->canPickUp = true;
  h.Advance(1.0);
  EXPECT_EQ(taya->currentState, TayaState::Guard);
  EXPECT_FALSE(can->transform().position() == Home());
  LeaveSafeZone();
  h.Advance(0.3);
  // The alert ends in a chase, which turns to the can first, showing the first face.
  EXPECT_EQ(taya->currentState, TayaState::Recover);
  auto* face = h->FindObject("Canvas")->FindChild("Face");
  EXPECT_TRUE(face->IsActiveSelf());
  EXPECT_EQ(face->GetComponent<engine::ui::Image>()->sprite->name, "neutral");
  ASSERT_TRUE(RunUntil([&] { return lata->isPlaced; }, 5.0));
  EXPECT_EQ(can->transform().position(), Home());
}

TEST_F(GuardTest, ATagWithTheLastLifeEndsTheMatchOnceAndClearsThePendingHit) {
  hub->maxTsinelasCount = 1;
  hub->SetTsinelasCount(1);
  AddThrownSlipper({3, 2, 0});
  game::ScoreSystem::instance->SetMultiplier(0.5f);
  MovePlayer({0, 3.2f, 0});  // out of the safe zone, close to the guard
  lata->isDamage = true;
  safeZone->lataIsDamaged = true;
  interaction->isTsinelasRecovered = true;
  device->ClearRequests();
  ASSERT_TRUE(RunUntil([&] { return hub->maxTsinelasCount == 0; }, 5.0));
  EXPECT_EQ(taya->currentState, TayaState::Guard);
  EXPECT_EQ(player->transform().position(), safeZone->transform().position());
  EXPECT_FALSE(movement->isPlayerTargetable);
  EXPECT_EQ(hub->GetTsinelasCount(), 0);
  EXPECT_TRUE(hub->isGameOver);
  EXPECT_EQ(g_gameOvers, 1);
  EXPECT_FALSE(lata->isDamage);
  EXPECT_FALSE(safeZone->lataIsDamaged);
  EXPECT_FALSE(interaction->isTsinelasRecovered);
  EXPECT_FLOAT_EQ(game::ScoreSystem::instance->GetScoreMultiplier(), 1.0f);
  h.Step(1);
  EXPECT_EQ(Sounds("hurt"), 1);
  EXPECT_EQ(h->FindObject("Tsinelas"), nullptr);

  // Put back with an empty hand, the player is evicted at once; the eviction's throw at a
  // slipper deducts again before the game over hands out new lives: no lower, no second end.
  ASSERT_EQ(hub->state, GameStateEnum::Eviction);
  AddThrownSlipper({3, 2, 0});
  ASSERT_TRUE(RunUntil([&] { return h->FindObject("Tsinelas") == nullptr; }, 3.8))
      << TayaAI::ToString(taya->currentState) << " " << game::ToString(hub->state) << " " << GuardAt().y << " "
      << taya->isEvicting;
  EXPECT_EQ(hub->maxTsinelasCount, 0);
  EXPECT_EQ(g_gameOvers, 1);
}

TEST_F(GuardTest, APlayerWhoCannotBeTaggedIsNotChased) {
  LeaveSafeZone();
  h.Advance(0.3);
  ASSERT_EQ(taya->currentState, TayaState::Chase);
  movement->isPlayerTargetable = false;
  h.Step(1);  // the velocity of the last chase step still moves the body once
  const engine::Vec3 at = GuardAt();
  h.Advance(1.0);
  EXPECT_EQ(taya->currentState, TayaState::Chase);
  EXPECT_EQ(taya->rb->velocity(), (engine::Vec2{0, 0}));
  EXPECT_NEAR(GuardAt().y, at.y, 1e-4f);
  EXPECT_EQ(hub->maxTsinelasCount, 3);
}

// Each case in a world of its own, as the eviction needs the hand emptied from the start.
using EvictionTest = MatchFixture;

TEST_F(EvictionTest, TheEvictionTimelines) {
  struct Case {
    const char* name;
    bool slipper;
    bool slipperGoesDuringWindUp;
    int lives;
    bool lifeLost;
    double finalAfterStart;  // from the routine's start, walking home aside
  };
  for (const Case& c : std::vector<Case>{{"a slipper on the field", true, false, 3, true, 3.5},
                                         {"no slipper", false, false, 3, false, 3.0},
                                         {"the slipper gone during the wind-up", true, true, 3, false, 3.5},
                                         {"the last life", true, false, 1, true, 3.5}}) {
    SCOPED_TRACE(c.name);
    engine::testing::HeadlessWorld fresh;
    engine::Audio::UseHeadless();
    g_gameOvers = 0;
    ASSERT_TRUE(fresh.Build(
        [](engine::World& w) {
          BuildMatch(w, {.withGuard = true});
          w.CreateObject("Counter")->AddComponent<GameOverCounter>();
        },
        "Match"));
    fresh.Step(2);
    GameStateManager& m = *GameStateManager::instance;
    TayaAI& guard = *fresh->FindFirst<TayaAI>();
    auto& move = *fresh->FindFirst<game::PlayerMovement>();
    m.maxTsinelasCount = c.lives;
    engine::SceneObject* slipper = nullptr;
    if (c.slipper) {
      slipper = fresh->CreateObject("Tsinelas");
      slipper->transform().SetPosition({3, 2, 0});
      slipper->AddComponent<game::TsinelasCollision>();
    }
    // The hand runs empty out on the field; coming back starts the eviction.
    engine::SceneObject* p = fresh->FindObject("Player");
    p->transform().SetPosition({0, 0, 0});
    fresh.Step(2);
    m.SetTsinelasCount(0);
    p->transform().SetPosition({0, -6, 0});
    fresh.Step(2);
    ASSERT_EQ(m.state, GameStateEnum::Eviction);

    std::optional<double> start, lifeLost, final;
    engine::Vec3 canAtLoss;
    bool movementOffDuring = false;
    for (int i = 0; i < 60 * 6 && !final; ++i) {
      const int lives = m.maxTsinelasCount;
      fresh.Step(1);
      if (!start && guard.isEvicting) start = fresh.time();
      if (start && !guard.isEvicting) final = fresh.time();
      if (start && !final && !move.isEnabled) movementOffDuring = true;
      if (m.maxTsinelasCount != lives) {
        lifeLost = fresh.time();
        canAtLoss = fresh->FindObject("Lata")->transform().position();
      }
      if (c.slipperGoesDuringWindUp && start && slipper && fresh.time() > *start + 2.3) {
        engine::Destroy(slipper);
        slipper = nullptr;
      }
    }
    ASSERT_TRUE(start && final);
    EXPECT_TRUE(movementOffDuring);
    // Walking the last few centimetres home takes a few frames at most.
    EXPECT_GE(*final - *start, c.finalAfterStart - 0.02);
    EXPECT_LE(*final - *start, c.finalAfterStart + 0.2);
    EXPECT_EQ(lifeLost.has_value(), c.lifeLost);
    if (lifeLost) {
      EXPECT_NEAR(*final - *lifeLost, 0.5, 0.04);
      EXPECT_NEAR(canAtLoss.x, 3.0f, 1e-3f);
      EXPECT_NEAR(canAtLoss.y, 2.0f, 1e-3f);
      EXPECT_EQ(m.maxTsinelasCount, c.lives - 1);
      EXPECT_FALSE(fresh->FindFirst<game::LataScript>()->isPlaced);
      EXPECT_FALSE(fresh->FindFirst<game::LataScript>()->isEvict);
    } else {
      EXPECT_EQ(m.maxTsinelasCount, c.lives);
    }
    EXPECT_EQ(g_gameOvers, c.lives == 1 ? 1 : 0);
    // The final step: put back, throwing again, free to move, the throw joystick shown.
    EXPECT_EQ(m.state, GameStateEnum::Throwing);
    EXPECT_TRUE(move.isEnabled);
    EXPECT_EQ(p->transform().position(), fresh->FindFirst<game::SafeBoundsScript>()->transform().position());
    fresh.Step(1);
    EXPECT_EQ(guard.currentState, c.lifeLost ? TayaState::Recover : TayaState::Guard);
    EXPECT_EQ(fresh.log().Count(LogLevel::Error), 0);
    fresh.Step(2);
  }
}

TEST_F(GuardTest, APlayerLeavingDuringAFetchIsChasedOnlyOnceTheGuardGuardsAgain) {
  can->transform().SetPosition({3, 3, 0});
  lata->isPlaced = false;
  lata->canPickUp = true;
  h.Step(2);
  ASSERT_EQ(taya->currentState, TayaState::Recover);
  LeaveSafeZone();
  h.Advance(0.5);
  EXPECT_FALSE(taya->isAlert);  // busy with the can: no alert yet
  EXPECT_NE(taya->currentState, TayaState::Chase);
  ASSERT_TRUE(RunUntil([&] { return taya->currentState == TayaState::Guard; }, 5.0));
  h.Step(1);
  EXPECT_TRUE(taya->isAlert);  // the first frame back on guard with the player still out
  h.Advance(0.26);
  EXPECT_EQ(taya->currentState, TayaState::Chase);
}

TEST_F(GuardTest, TheWalkRaisesDustAtTheGuardsFeet) {
  auto* dust = h->CreateObject("Dust Template");
  dust->SetActive(false);
  taya->trailDust = dust;
  PlaceGuard({1, 2, 0});
  taya->TrailDust();
  std::vector<engine::SceneObject*> puffs;
  for (engine::SceneObject* o : h->AllObjects())
    if (o != dust && o->name().rfind("Dust Template", 0) == 0) puffs.push_back(o);
  ASSERT_EQ(puffs.size(), 1u);
  EXPECT_EQ(puffs[0]->transform().position(), (engine::Vec3{1, 2, 0}));
  EXPECT_NEAR(puffs[0]->transform().eulerAngles().z, 45.0f, 1e-3f);
}

TEST_F(GuardTest, AGameResetSetsTheWalkingSpeedToFour) {
  taya->moveSpeed = 6.5f;
  hub->InvokeGameReset();
  EXPECT_FLOAT_EQ(taya->moveSpeed, 4.0f);
}

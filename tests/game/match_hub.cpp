/*
 * Drives a full match scene through HeadlessWorld and checks how the hub, GameStateManager,
 * answers the safe zone, the field boundary, slipper counts and resets. Most tests call Load,
 * which builds the scene, steps it twice so that the start steps and the first safe zone contact
 * have run, and binds the fixture's references. After that a test moves the player or calls the
 * hub and reads state, labels and banner. The hub's instance and its events are static and outlive
 * a world, so some tests count subscribers to show that an old or surplus hub has left nothing
 * behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/register.h"
#include "match_fixture.h"
#include "game/objects/item_effect.h"
#include "game/objects/tsinelas_collision.h"

using engine::LogLevel;
using game::GameStateEnum;
using game::GameStateManager;
using game::testing::MatchFixture;
using game::testing::MatchOptions;

namespace {
int g_resets = 0;
struct ResetCounter : engine::Component {
  // Subscribing in Start means the counter hears nothing until the world has stepped once after
  // creating it.
  void Start() override { GameStateManager::OnGameReset.Subscribe(this, &ResetCounter::Count); }
  void Count() { ++g_resets; }
};
}  // namespace

TEST_F(MatchFixture, EventsWithoutSubscribersDoNothing) {
  // No hub and nothing subscribed: raising each event is harmless.
  engine::Event<>* events[] = {&GameStateManager::OnSelectedTsinelasChanged, &GameStateManager::OnPlayerOutBounds,
                               &GameStateManager::OnPlayerInsideBounds,      &GameStateManager::OnGameOver,
                               &GameStateManager::OnGameReset,               &GameStateManager::OnGhostDisable,
                               &GameStateManager::OnScoreIncreased,          &GameStateManager::OnClearField};
  for (engine::Event<>* e : events) {
    EXPECT_EQ(e->SubscriberCount(), 0u);
    e->Invoke();
  }
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(MatchFixture, HubStartsThrowingWithAFullHand) {
  Load({.maxTsinelasCount = 5});
  EXPECT_EQ(hub->GetState(), GameStateEnum::Throwing);
  EXPECT_EQ(hub->GetTsinelasCount(), 5);
  EXPECT_EQ(debugLabel->text, "State: Throwing   Tsinelas: 5");
}

TEST_F(MatchFixture, ALivesLabelThatStartedFirstShowsTheOldHandUntilTheNextChange) {
  Load({.maxTsinelasCount = 5, .healthBeforeHub = true});
  EXPECT_EQ(hub->GetTsinelasCount(), 5);
  // The lives label started while the hand still held its default of 3, and the hub then filled it
  // to 5 without refreshing the label.
  EXPECT_EQ(livesLabel->text, "3/5");
  hub->SetTsinelasCount(4);
  EXPECT_EQ(livesLabel->text, "4/5");
}

TEST_F(MatchFixture, SecondHubDestroysItselfAndSubscribesNothing) {
  Load({.secondHub = true});
  EXPECT_EQ(h->FindAll<GameStateManager>().size(), 1u);
  EXPECT_EQ(hub->gameObject().name(), "GameStateManager");
  // One subscriber for each event means the surplus hub added none; with two, both hubs would
  // answer the same event.
  EXPECT_EQ(GameStateManager::OnGameOver.SubscriberCount(), 1u);
  EXPECT_EQ(GameStateManager::OnPlayerInsideBounds.SubscriberCount(), 1u);
}

TEST_F(MatchFixture, AReloadedSceneHubRegistersAndOnlyItsHandlersRun) {
  h->RegisterScene("Match", [](engine::World& w) { BuildMatch(w, {}); });
  ASSERT_TRUE(h.Load("Match"));
  h.Step(2);
  engine::Ref<GameStateManager> first = GameStateManager::instance;
  // The load is only requested here and takes place while stepping, after which the old scene's
  // references are empty and Bind has to find the new objects.
  h->RequestLoadScene("Match");
  h.Step(3);
  EXPECT_EQ(first, nullptr);  // the first hub went with its scene
  Bind();
  ASSERT_TRUE(hub);
  EXPECT_EQ(GameStateManager::OnPlayerOutBounds.SubscriberCount(), 1u);
  LeaveSafeZone();
  EXPECT_EQ(hub->GetState(), GameStateEnum::Vulnerable);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(MatchFixture, LeavingAndEnteringTheSafeZoneFlipsTheState) {
  Load();
  // The zone has a radius of 1.5 around y -6 and the player's circle 0.4, so standing at the
  // origin, 6 away, is well clear of it.
  LeaveSafeZone();
  EXPECT_EQ(hub->GetState(), GameStateEnum::Vulnerable);
  EXPECT_EQ(debugLabel->text, "State: Vulnerable   Tsinelas: 3");
  EnterSafeZone();
  EXPECT_EQ(hub->GetState(), GameStateEnum::Throwing);
  EXPECT_EQ(debugLabel->text, "State: Throwing   Tsinelas: 3");
  EXPECT_FALSE(banner->IsActiveSelf());
}

TEST_F(MatchFixture, SafeZoneEntries) {
  // Two independent outcomes are tabled. A hand of zero or less evicts on entry, and the award
  // needs both the slipper recovered and the can hit; the last case has both at once.
  struct Case {
    const char* name;
    int hand;
    bool recovered, damaged;
    GameStateEnum state;
    bool evictionBanner, awardPaid;
  };
  const std::vector<Case> cases = {
      {"plain return", 3, false, false, GameStateEnum::Throwing, false, false},
      {"empty hand", 0, false, false, GameStateEnum::Eviction, true, false},
      {"negative hand", -1, false, false, GameStateEnum::Eviction, true, false},
      {"slipper back after a hit", 3, true, true, GameStateEnum::Throwing, false, true},
      {"slipper back without a hit", 3, true, false, GameStateEnum::Throwing, false, false},
      {"hit without the slipper", 3, false, true, GameStateEnum::Throwing, false, false},
      {"last slipper back after a hit", 0, true, true, GameStateEnum::Eviction, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a world of its own, so flags and banners cannot carry over. The fixture's
    // move helpers work on h, so the player is placed by hand here.
    engine::testing::HeadlessWorld fresh;
    h.log().Clear();
    ASSERT_TRUE(fresh.Build([](engine::World& w) { BuildMatch(w, {}); }, "Match"));
    fresh.Step(2);
    auto* m = GameStateManager::instance.Get();
    auto* p = fresh->FindObject("Player");
    p->transform().SetPosition({0, 0, 0});
    fresh.Step(2);
    // The hand and the flags are set while the player is outside, since it is the entry that acts
    // on them.
    m->SetTsinelasCount(c.hand);
    auto* zone = fresh->FindFirst<game::SafeBoundsScript>();
    auto* pick = fresh->FindFirst<game::PlayerInteraction>();
    auto* lata = fresh->FindFirst<game::LataScript>();
    zone->lataIsDamaged = c.damaged;
    lata->isDamage = c.damaged;
    pick->isTsinelasRecovered = c.recovered;
    p->transform().SetPosition({0, -6, 0});
    fresh.Step(2);
    EXPECT_EQ(m->GetState(), c.state);
    auto* bannerObject = fresh->FindObject("Canvas")->FindChild("Banner");
    EXPECT_EQ(bannerObject->IsActiveSelf(), c.evictionBanner);
    if (c.evictionBanner) {
      EXPECT_EQ(bannerObject->GetComponentInChildren<engine::ui::Text>(true)->text, "EVICTION");
      EXPECT_EQ(bannerObject->GetComponent<engine::ui::Image>()->color, (engine::Color{0, 0, 0, 0.5f}));
    }
    // Paying clears the marks on the zone, the pick-up and the can; an unpaid entry leaves those
    // on the zone and the pick-up as they were.
    if (c.awardPaid) {
      EXPECT_FALSE(zone->lataIsDamaged);
      EXPECT_FALSE(pick->isTsinelasRecovered);
      EXPECT_FALSE(lata->isDamage);
    } else {
      EXPECT_EQ(zone->lataIsDamaged, c.damaged);
      EXPECT_EQ(pick->isTsinelasRecovered, c.recovered);
    }
  }
}

TEST_F(MatchFixture, AnAwardIsPaidOncePerHitAndPickUp) {
  Load();
  LeaveSafeZone();
  safeZone->lataIsDamaged = true;
  interaction->isTsinelasRecovered = true;
  EnterSafeZone();
  EXPECT_FALSE(safeZone->lataIsDamaged);
  LeaveSafeZone();
  interaction->isTsinelasRecovered = true;  // picked up again, but no new hit
  EnterSafeZone();
  EXPECT_TRUE(interaction->isTsinelasRecovered);
}

TEST_F(MatchFixture, SetTsinelasCountStoresAnyValueAndRefreshesBothLabels) {
  Load();
  // No clamping takes place: values below zero and above the maximum of 3 are stored and shown as
  // given, such as "5/3".
  for (int count : {0, -2, 5, 3}) {
    hub->SetTsinelasCount(count);
    EXPECT_EQ(hub->GetTsinelasCount(), count);
    EXPECT_EQ(livesLabel->text, std::to_string(count) + "/3");
    EXPECT_EQ(debugLabel->text, "State: Throwing   Tsinelas: " + std::to_string(count));
  }
}

TEST_F(MatchFixture, MissingLabelsAreLoggedAndTheRestGoesOn) {
  Load({.withPlayerHealth = false, .withDebugLabel = false, .maxTsinelasCount = 5});
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "CurrentState text label is not assigned"));
  // The start step stopped early: the hand keeps its default.
  EXPECT_EQ(hub->GetTsinelasCount(), 3);
  h.log().Clear();
  hub->SetTsinelasCount(2);
  EXPECT_EQ(hub->GetTsinelasCount(), 2);
  EXPECT_EQ(h.log().Count(LogLevel::Error, "GameStateManager: PlayerHealth instance not found!"), 1);
  EXPECT_EQ(h.log().Count(LogLevel::Error, "GameStateManager: CurrentState is null!"), 1);
}

TEST_F(MatchFixture, SelectingNoSlipperRaisesNothing) {
  Load();
  h.log().Clear();
  // A null selection is stored like any other but raises no event, so the log line appears once,
  // for the real slipper.
  hub->SetSelectedTsinelas(nullptr);
  EXPECT_EQ(hub->selectedTsinelasObject, nullptr);
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "ON TSINELAS SELECT CHANGE"));
  auto* slipper = h->CreateObject("Tsinelas")->AddComponent<game::TsinelasCollision>();
  hub->SetSelectedTsinelas(slipper);
  EXPECT_EQ(hub->selectedTsinelasObject.Get(), slipper);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "ON TSINELAS SELECT CHANGE"), 1);
}

TEST_F(MatchFixture, GameResetKeepsStateAndHandButResetsTheField) {
  Load();
  g_resets = 0;
  h->CreateObject("Counter")->AddComponent<ResetCounter>();
  h->CreateObject("Thrown")->AddComponent<game::TsinelasCollision>();
  h->CreateObject("Item")->AddComponent<game::ItemEffect>();
  h.Step(1);
  LeaveSafeZone();
  // What the reset should restore is first moved off its fresh value, so an untouched default
  // cannot pass for a reset.
  hub->SetTsinelasCount(1);
  hub->isGameOver = true;
  hub->OnCoinsIncreased(7);
  hub->InvokeScoreIncreased(120, true);
  can->transform().SetPosition({3, 2, 0});
  can->SetActive(false);
  auto* lata = can->GetComponent<game::LataScript>();
  lata->isHit = lata->isDamage = lata->canPickUp = lata->isEvict = true;
  safeZone->lataIsDamaged = true;
  livesLabel->SetText("stale");

  hub->InvokeGameReset();
  // Nothing steps between the reset and these checks, so the changes happen within the call
  // itself. The slippers and items are looked for after a further step, because destroyed objects
  // are gone only then.
  EXPECT_EQ(hub->GetState(), GameStateEnum::Vulnerable);
  EXPECT_EQ(hub->GetTsinelasCount(), 1);
  EXPECT_EQ(livesLabel->text, "1/3");
  EXPECT_FALSE(hub->isGameOver);
  EXPECT_EQ(hub->resultScore(), 0);
  EXPECT_EQ(hub->resultCoins(), 0);
  EXPECT_FALSE(hub->resultIsHighscore());
  EXPECT_EQ(g_resets, 1);
  EXPECT_TRUE(can->IsActiveSelf());
  EXPECT_EQ(can->transform().position(), (engine::Vec3{0, 6, 0}));
  EXPECT_FALSE(lata->isHit || lata->isDamage || lata->canPickUp || lata->isLanded);
  EXPECT_TRUE(lata->isPlaced);
  EXPECT_TRUE(lata->isEvict);           // left as it was
  EXPECT_TRUE(safeZone->lataIsDamaged);  // left as it was
  h.Step(1);
  EXPECT_TRUE(h->FindAll<game::TsinelasCollision>().empty());
  EXPECT_TRUE(h->FindAll<game::ItemEffect>().empty());
}

TEST_F(MatchFixture, TheFieldBoundarySaysNo) {
  Load();
  MovePlayer({0, 9.75f, 0});
  EXPECT_TRUE(banner->IsActiveSelf());
  EXPECT_EQ(BannerText(), "NO!");
  EXPECT_EQ(BannerColor(), (engine::Color{0, 0, 0, 0.5f}));
  hub->EnlargeTsinelasHitAnnounce();
  EXPECT_EQ(BannerText(), "");
  EXPECT_EQ(BannerColor(), (engine::Color{1, 1, 1, 1}));
}

TEST_F(MatchFixture, AMissingCanIsLoggedNotACrash) {
  Load();
  can->GetComponent<game::LataScript>()->SetEnabled(true);
  // Only the component is destroyed; the can's object stays, so the hub still reaches the can but
  // finds no LataScript on it.
  engine::Destroy(can->GetComponent<game::LataScript>());
  h.Step(1);
  h.log().Clear();
  // The guard turns the failure inside the reset into one logged error, so the test runs on to
  // count it.
  engine::CallGuarded(hub.Get(), "InvokeGameReset", [&] { hub->InvokeGameReset(); });
  EXPECT_EQ(h.log().Count(LogLevel::Error, "MissingReference"), 1);
}

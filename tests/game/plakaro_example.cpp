// The advertising controller: the banner once the service is ready, the rewarded video that
// pays 500 coins at most once per two minutes, the countdown on its button, the cooldown kept
// in the preference store across restarts, and what a broken stored value or a missing
// wallet does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ads/service.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/plakaro_example.h"
#include "game/shop/shop_system.h"

namespace {

using engine::Clock;
using engine::DateTime;
using engine::LogLevel;
using engine::ads::Overlay;
using engine::ads::Service;
using engine::testing::HeadlessWorld;
using game::PlakaroExample;

Service& Ads() { return Service::Get(); }

// Each test gets a fresh service, an empty store in a directory named after it, and a wall clock
// driven by engine time, so waits of minutes pass in simulated frames.
class PlakaroExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Service::Reset();
    dataDir = std::filesystem::path(DRAVOLEN_TEST_BINARY_DIR) / "ads-data" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dataDir);
    ASSERT_TRUE(engine::Prefs::Open(dataDir));
    // The wall clock runs with the frames, from a fixed noon, plus whatever a test turns it by.
    Clock::SetSource([this] { return noon.AddSeconds(engine::Time::unscaledTimeAsDouble() + turnedBy); });
  }
  void TearDown() override {
    // The clock source captures this, so it has to go before the fixture does. The store is closed
    // before its directory is removed.
    Clock::ResetSource();
    Service::Reset();
    engine::Prefs::Close();
    std::filesystem::remove_all(dataDir);
  }

  // The controller with its button and label; a wallet with `coins` unless `withWallet` is off.
  void Load(bool withWallet = true, int coins = 100) {
    // Written before the build, so that a wallet starting with the scene finds its balance in the
    // store.
    engine::Prefs::SetInt(game::ShopSystem::CoinsKey, coins);
    ASSERT_TRUE(h.Build([this, withWallet](engine::World& w) {
      if (withWallet) w.CreateObject("ShopSystem")->AddComponent<game::ShopSystem>();
      auto* button = w.CreateObject("Watch a video", nullptr, true);
      button->AddComponent<engine::ui::Image>();
      auto* label = w.CreateObject("Text", button, true)->AddComponent<engine::ui::Text>();
      ads = w.CreateObject("Ads")->AddComponent<PlakaroExample>();
      ads->rewardedButton = button->AddComponent<engine::ui::Button>();
      ads->rewardedButtonText = label;
    }));
  }
  // Runs past the service's start-up: no video is on offer in the first frame, but one is after
  // 0.6 s. A failed assertion leaves just this helper, and the calling test goes on.
  void LoadReady(bool withWallet = true) {
    Load(withWallet);
    h.Advance(0.6);
    ASSERT_TRUE(Ads().IsRewardedVideoAvailable());
  }
  std::string Label() const { return ads->rewardedButtonText->text; }
  bool CanWatch() const { return ads->rewardedButton->interactable; }
  // What the store holds: the wallet saves every credit.
  int Coins() const { return engine::Prefs::GetInt(game::ShopSystem::CoinsKey, -1); }

  // The player asks for a video, watches it for `seconds` and taps the "×"; the answer
  // reaches the controller a frame later.
  void Watch(double seconds) {
    ads->ShowRewardedVideo();
    // Stops here when no video came up, so that a refusal isn't mistaken for a watched video.
    ASSERT_EQ(Ads().overlay(), Overlay::RewardedVideo);
    h.Advance(seconds);
    Ads().script().CloseOverlay();
    h.Step(2);
  }

  HeadlessWorld h;
  std::filesystem::path dataDir;
  DateTime noon = *DateTime::FromParts(2026, 12, 27, 12, 0, 0);
  double turnedBy = 0;
  PlakaroExample* ads = nullptr;
};

TEST_F(PlakaroExampleTest, AFirstStartReadsWatchAndShowsTheBannerOnceTheServiceIsReady) {
  Load();
  h.Step();
  EXPECT_EQ(Label(), "Watch");
  // The label follows the cooldown alone, while the button also needs a video to be available;
  // hence "Watch" on a button that can't be pressed yet.
  EXPECT_FALSE(CanWatch()) << "no video before the service is ready";
  EXPECT_FALSE(Ads().IsBannerShown());
  h.Advance(0.6);
  EXPECT_EQ(Label(), "Watch");
  EXPECT_TRUE(CanWatch());
  EXPECT_TRUE(Ads().IsBannerShown());
  EXPECT_EQ(Ads().bannerPosition(), engine::ads::BannerPosition::Bottom);
}

TEST_F(PlakaroExampleTest, AWatchedVideoPays500StoresTheCooldownAndCountsItDownToWatch) {
  LoadReady();
  Watch(5.0);
  EXPECT_EQ(Coins(), 600);
  ASSERT_TRUE(engine::Prefs::HasKey(PlakaroExample::kNextRewardTimeKey));
  DateTime stored;
  ASSERT_TRUE(Clock::TryParse(engine::Prefs::GetString(PlakaroExample::kNextRewardTimeKey), stored));
  // Allows a second of difference, as the stored text may carry less precision than the time in
  // memory.
  EXPECT_LE(std::abs(stored.SecondsSince(ads->nextRewardTime)), 1.0);
  EXPECT_NEAR(ads->nextRewardTime.SecondsSince(Clock::Now()), 120.0, 0.05);
  // Every label from "Wait 01:59" down to "Wait 00:00", each second once, then "Watch".
  std::vector<std::string> seen{Label()};
  while (Label() != "Watch") {
    EXPECT_FALSE(CanWatch());
    h.Step();
    if (Label() != seen.back()) seen.push_back(Label());
    ASSERT_LT(seen.size(), 200u);
  }
  // The countdown gives 120 labels, from 119 s down to 0, and "Watch" makes 121. Entry i shows 119
  // minus i seconds, so entry 59 is 60 s, "Wait 01:00", and entry 60 is 59 s.
  ASSERT_EQ(seen.size(), 121u);
  EXPECT_EQ(seen.front(), "Wait 01:59");
  EXPECT_EQ(seen[1], "Wait 01:58");
  EXPECT_EQ(seen[59], "Wait 01:00");
  EXPECT_EQ(seen[60], "Wait 00:59");
  EXPECT_EQ(seen[119], "Wait 00:00");
  EXPECT_TRUE(CanWatch());
  EXPECT_EQ(Coins(), 600);
}

TEST_F(PlakaroExampleTest, AVideoClosedEarlyPaysNothingAndStartsNoCooldown) {
  LoadReady();
  // Half a second short of the five seconds that pay in the test above.
  Watch(4.5);
  EXPECT_EQ(Coins(), 100);
  EXPECT_FALSE(engine::Prefs::HasKey(PlakaroExample::kNextRewardTimeKey));
  EXPECT_EQ(Label(), "Watch");
  h.Advance(1.1);
  EXPECT_TRUE(CanWatch()) << "the next video is there a second after the last one closed";
}

TEST_F(PlakaroExampleTest, AClockSetBackThreeHoursCountsDownFromAbout182Minutes) {
  LoadReady();
  Watch(5.0);
  // The cooldown ends at a fixed moment, so turning the clock back lengthens the wait: just under
  // 120 s plus 10800 s leaves a little over 10919 s, which is 181 minutes and 59 s.
  turnedBy = -3 * 3600.0;
  h.Step();
  EXPECT_EQ(Label(), "Wait 181:59");
  EXPECT_FALSE(CanWatch());
}

TEST_F(PlakaroExampleTest, TheCountdownShowsWholeMinutesAndTheSecondsBelowThem) {
  struct Case {
    double seconds;
    std::string text;
  };
  // Seconds are cut, not rounded: 59.9 gives 00:59. Minutes don't roll over into hours and may
  // take three digits: 6000.5 s is 100 minutes and half a second, "Wait 100:00".
  for (const Case& c : {Case{119.5, "Wait 01:59"}, Case{0.4, "Wait 00:00"}, Case{60.0, "Wait 01:00"},
                        Case{59.9, "Wait 00:59"}, Case{10920.0, "Wait 182:00"}, Case{6000.5, "Wait 100:00"}}) {
    auto ticks = static_cast<int64_t>(c.seconds * DateTime::kTicksPerSecond);
    EXPECT_EQ(PlakaroExample::CountdownText(ticks), c.text) << c.seconds;
  }
}

TEST_F(PlakaroExampleTest, ARefusedVideoWritesTheCooldownLineAndShowsNothing) {
  struct Case {
    std::string why;
    bool ready;
    bool noFill;
    bool onCooldown;
  };
  for (const Case& c : {Case{"not ready", false, false, false}, Case{"no fill", true, true, false},
                        Case{"cooling down", true, false, true}}) {
    Service::Reset();
    Ads().script().noFill = c.noFill;
    Load();
    if (c.ready) h.Advance(0.6);
    // Puts a cooldown in memory without a watched video or a stored value. The service itself is
    // ready, so this alone causes the refusal.
    if (c.onCooldown) ads->nextRewardTime = Clock::Now().AddSeconds(30);
    // The log may still hold the line from an earlier round, so the test looks for an increase of
    // one.
    const int before = h.log().Count(LogLevel::Info, PlakaroExample::kCooldownLine);
    ads->ShowRewardedVideo();
    EXPECT_EQ(h.log().Count(LogLevel::Info, PlakaroExample::kCooldownLine), before + 1) << c.why;
    EXPECT_EQ(Ads().overlay(), Overlay::None) << c.why;
    h.Step();
    EXPECT_FALSE(CanWatch()) << c.why;
  }
}

TEST_F(PlakaroExampleTest, ARestartKeepsTheCooldownToTheSecond) {
  LoadReady();
  Watch(5.0);
  h.Advance(30.0);
  // A restart: a fresh service and only what the store committed.
  engine::Prefs::Close();
  ASSERT_TRUE(engine::Prefs::Open(dataDir));
  Service::Reset();
  // Coins() is read from the reopened store before Load writes it back, so the 600 coins survive.
  Load(true, Coins());
  h.Step();
  // About 90 s remain, less the few frames stepped, so 89 s and a fraction; a fraction lost in the
  // stored text can bring that down to 88.
  EXPECT_TRUE(Label() == "Wait 01:29" || Label() == "Wait 01:28") << Label();
  h.Advance(0.6);
  EXPECT_FALSE(CanWatch());
  ads->ShowRewardedVideo();
  EXPECT_EQ(Ads().overlay(), Overlay::None);
  h.Advance(90.0);
  EXPECT_EQ(Label(), "Watch");
  EXPECT_TRUE(CanWatch());
}

TEST_F(PlakaroExampleTest, StoredTextThatDoesNotParseMeansNoCooldown) {
  // Some of these come close to a valid time: month 13, a space in place of the T, a stray last
  // letter. With the clock starting at noon, accepting "2026-12-27 12:05:00" would impose a wait
  // of about five minutes.
  for (const std::string bad : {"soon", "", "2026-13-01T00:00:00", "2026-12-27 12:05:00", "9999-12-31T23:59:59x"}) {
    engine::Prefs::SetString(PlakaroExample::kNextRewardTimeKey, bad);
    Service::Reset();
    LoadReady();
    h.Step();
    EXPECT_EQ(Label(), "Watch") << bad;
    EXPECT_TRUE(CanWatch()) << bad;
    EXPECT_EQ(ads->nextRewardTime, DateTime::MinValue()) << bad;
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "NextRewardTime")) << bad;
    EXPECT_FALSE(h.log().Contains(LogLevel::Error, "")) << bad;
  }
}

// Without a wallet nothing can be paid, and an unpaid video must not start the cooldown, so the
// label stays at "Watch".
TEST_F(PlakaroExampleTest, AWatchedVideoWithoutAWalletWarnsAndStartsNoCooldown) {
  LoadReady(false);
  Watch(5.0);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "no coin wallet"));
  EXPECT_FALSE(engine::Prefs::HasKey(PlakaroExample::kNextRewardTimeKey));
  EXPECT_EQ(Label(), "Watch");
  EXPECT_FALSE(h.log().Contains(LogLevel::Error, ""));
}

TEST_F(PlakaroExampleTest, HidingTheBannerSparesInterstitialsAndVideos) {
  struct Case {
    const char* name;
    void (*hide)(PlakaroExample&);
  };
  for (const Case& c : {Case{"HideBanner", [](PlakaroExample& a) { a.HideBanner(); }},
                        Case{"DisableAds", [](PlakaroExample& a) { a.DisableAds(); }}}) {
    SCOPED_TRACE(c.name);
    Service::Reset();
    LoadReady();
    ASSERT_TRUE(Ads().IsBannerShown());
    c.hide(*ads);
    EXPECT_FALSE(Ads().IsBannerShown());
    h.Step();
    EXPECT_TRUE(CanWatch());
    ads->ShowInterstitial();
    EXPECT_EQ(Ads().overlay(), Overlay::Interstitial);
    // The interstitial has to be closed before Watch, which asserts that the rewarded video is the
    // overlay showing.
    Ads().script().CloseOverlay();
    // The wallet lives on through the loads of this loop.
    const int before = game::ShopSystem::Instance()->GetCoins();
    Watch(5.0);
    EXPECT_EQ(game::ShopSystem::Instance()->GetCoins(), before + 500);
    ads->ShawBanner();
    EXPECT_TRUE(Ads().IsBannerShown());
    // Otherwise the second round would load with this round's two-minute cooldown still stored,
    // and its button would stay disabled.
    engine::Prefs::DeleteKey(PlakaroExample::kNextRewardTimeKey);
  }
}

}  // namespace

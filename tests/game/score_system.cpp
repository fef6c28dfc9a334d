// The score keeper on the small match scene: points, awards, multipliers, the difficulty
// steps, the reward thresholds, the best score with its cloud submission, the labels and
// their count-ups.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/cloud/services.h"
#include "engine/core/log.h"
#include "game/objects/player_movement.h"
#include "match_fixture.h"

using engine::LogLevel;
using game::GameStateManager;
using game::ScoreSystem;
using game::testing::MatchFixture;

namespace {

int g_scoreEvents = 0;
struct ScoreListener : engine::Component {
  void Start() override { GameStateManager::OnScoreIncreased.Subscribe(this, &ScoreListener::Heard); }
  void OnDestroy() override { GameStateManager::OnScoreIncreased.Unsubscribe(this, &ScoreListener::Heard); }
  void Heard() { ++g_scoreEvents; }
};

class ScoreKeeperTest : public MatchFixture {
 protected:
  engine::HeadlessAudioDevice* device = nullptr;
  engine::Ref<ScoreSystem> score;

  void SetUp() override {
    MatchFixture::SetUp();
    device = &engine::Audio::UseHeadless();
  }
  void TearDown() override {
    MatchFixture::TearDown();
    engine::Prefs::Close();
  }

  // Loads the match with the cloud services started first, as the sign-in screens do.
  void LoadStarted() {
    engine::Task<void> init = engine::cloud::Core::Instance().Initialize();
    Load();
    h.Step(3);
    ASSERT_TRUE(init.IsDone());
    score = ScoreSystem::instance;
  }
  void LoadUnstarted() {
    Load();
    score = ScoreSystem::instance;
  }

  // One returned hit, as the safe zone pays it (the award, then its label refresh): the
  // meter value and `multiplier` in all for this award.
  void Award(float accuracy, float multiplier = 1.0f) {
    if (multiplier != 1.0f) score->SetMultiplier(multiplier - score->GetScoreMultiplier());
    score->SetAccuracy(accuracy);
    score->SetScore();
    score->UpdateUI(true);
  }
  // Awards of 50 points (the meter's end) times a whole multiplier, so any sum is reachable.
  void AwardTo(int target) {
    const int gain = target - score->GetCurrentScore();
    ASSERT_EQ(gain % 50, 0);
    Award(100.0f, static_cast<float>(gain / 50));
    ASSERT_EQ(score->GetCurrentScore(), target);
  }

  std::string Label(const char* name) { return h->FindObject("Canvas")->FindChild(name)->GetComponent<engine::ui::Text>()->text; }
  engine::ui::Text& PopUp() { return *score->plusBaseMultiplierUIText; }
  float Bar() { return score->scoreTargetSlider->value(); }
  float SwingSpeed() { return score->_flipThrow->swingSpeed; }
  int Sounds(const char* clip) { return static_cast<int>(device->Starts(clip).size()); }
};

}  // namespace

TEST(ScorePoints, TheMeterValueGivesThePointsOfOneHit) {
  struct Row {
    float meter;
    int points;
  };
  for (Row r : std::vector<Row>{{1, 68}, {10, 212}, {25, 388}, {30, 428}, {45, 496},
                                 {50, 500}, {55, 496}, {70, 428}, {90, 212}, {100, 50}}) {
    EXPECT_EQ(ScoreSystem::PointsFor(r.meter), r.points) << "meter " << r.meter;
  }
}

TEST(ScorePoints, TheRewardThresholdSeries) {
  const int series[] = {1000, 1750, 3062, 5359, 9379, 16413, 28723, 50265, 87964};
  for (int level = 0; level < 9; ++level) EXPECT_EQ(ScoreSystem::RewardThreshold(level), series[level]) << level;
  // Far up the series the threshold stops at the top of the int range instead of wrapping.
  EXPECT_EQ(ScoreSystem::RewardThreshold(60), INT_MAX);
}

TEST_F(ScoreKeeperTest, EachAwardAddsThePointsAndShowsThem) {
  LoadUnstarted();
  int expected = 0;
  for (float meter : {50.0f, 45.0f, 100.0f, 1.0f}) {
    Award(meter);
    expected += ScoreSystem::PointsFor(meter);
    EXPECT_EQ(score->GetCurrentScore(), expected);
  }
  EXPECT_EQ(expected, 500 + 496 + 50 + 68);
  // The final value is shown at once; the count-up then starts from the last value shown.
  EXPECT_EQ(Label("Score"), "Score: 1,114");
  h.Advance(0.6);
  EXPECT_EQ(Label("Score"), "Score: 1,114");
  EXPECT_EQ(Label("High Score"), "High Score: 1,114");
  EXPECT_EQ(Label("Multiplier"), "x1.0");
}

TEST_F(ScoreKeeperTest, TemporaryBonusesAreSpentByOneAwardAndATagReturnsToTheBase) {
  LoadUnstarted();
  Award(50, 1.1f);
  EXPECT_EQ(score->GetCurrentScore(), 550);
  EXPECT_FLOAT_EQ(score->GetScoreMultiplier(), 1.0f);
  EXPECT_EQ(Label("Multiplier"), "x1.0");

  score->SetMultiplier(0.1f);
  score->SetMultiplier(0.2f);
  Award(45);
  EXPECT_EQ(score->GetCurrentScore(), 550 + 644);  // 496 x 1.3, truncated
  EXPECT_FLOAT_EQ(score->GetScoreMultiplier(), 1.0f);

  score->SetMultiplier(0.5f);
  score->ResetScoreMultiplier();  // a tag
  EXPECT_FLOAT_EQ(score->GetScoreMultiplier(), 1.0f);
  EXPECT_EQ(Label("Multiplier"), "x1.0");
  Award(50);
  EXPECT_EQ(score->GetCurrentScore(), 550 + 644 + 500);
}

TEST_F(ScoreKeeperTest, APermanentBonusRaisesBothMultipliersAndShowsThePopUp) {
  LoadUnstarted();
  const engine::Color start = PopUp().color;
  score->SetBaseScoreMultiplier(0.5f, false);
  EXPECT_FLOAT_EQ(score->GetBaseScoreMultiplier(), 1.5f);
  EXPECT_FLOAT_EQ(score->GetScoreMultiplier(), 1.5f);
  EXPECT_EQ(PopUp().text, "+0.5 multiplier!");
  EXPECT_EQ(PopUp().color.r, start.r);  // the non-perma pop-up keeps the label's colour
  EXPECT_FLOAT_EQ(PopUp().alpha(), 1.0f);
  Award(50);
  EXPECT_EQ(score->GetCurrentScore(), 750);
  EXPECT_FLOAT_EQ(score->GetScoreMultiplier(), 1.5f);  // the base stays

  score->SetBaseScoreMultiplier(0.5f, true);
  EXPECT_EQ(PopUp().text, "+0.5 perma multiplier!");
  EXPECT_EQ(PopUp().color, (engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
  score->SetMultiplier(2.0f);
  EXPECT_EQ(PopUp().text, "+2 multiplier!");
}

TEST_F(ScoreKeeperTest, ThePopUpFadesAfterAQuarterSecondAndANewOneStartsItsFadeAfresh) {
  LoadUnstarted();
  score->SetMultiplier(0.1f);
  h.Advance(0.2);
  EXPECT_FLOAT_EQ(PopUp().alpha(), 1.0f);  // still in the delay
  h.Advance(0.5);
  const float fading = PopUp().alpha();
  EXPECT_GT(fading, 0.0f);
  EXPECT_LT(fading, 1.0f);
  score->SetMultiplier(0.1f);  // kills the running fade: full again, and a new delay
  EXPECT_FLOAT_EQ(PopUp().alpha(), 1.0f);
  h.Advance(0.2);
  EXPECT_FLOAT_EQ(PopUp().alpha(), 1.0f);
  h.Advance(1.1);
  EXPECT_FLOAT_EQ(PopUp().alpha(), 0.0f);
  EXPECT_FALSE(score->currentFadeTween.IsActive());
}

TEST_F(ScoreKeeperTest, TheMultiplierCountsUpFromTheLastShownValueWithItsSound) {
  LoadUnstarted();
  device->ClearRequests();
  score->SetMultiplier(0.1f);
  h.Step(1);
  EXPECT_EQ(Sounds("multiplier"), 1);
  // The first count-up of a match starts from nothing.
  const std::string early = Label("Multiplier");
  EXPECT_NE(early, "x1.1");
  h.Advance(0.6);
  EXPECT_EQ(Label("Multiplier"), "x1.1");
  score->ResetScoreMultiplier();
  EXPECT_EQ(Label("Multiplier"), "x1.0");
  score->SetMultiplier(0.2f);
  h.Step(1);
  // From the 1.1 it showed last, not from the label's 1.0.
  EXPECT_TRUE(Label("Multiplier") == "x1.1" || Label("Multiplier") == "x1.2") << Label("Multiplier");
  h.Advance(0.6);
  EXPECT_EQ(Label("Multiplier"), "x1.2");
}

TEST_F(ScoreKeeperTest, AnAwardDuringAMultiplierCountUpLeavesTheLabelOnTheBase) {
  LoadUnstarted();
  score->SetMultiplier(0.1f);
  h.Step(2);
  score->SetAccuracy(50);
  score->SetScore();
  h.Advance(0.6);
  // The running count-up towards x1.1 would otherwise have written over the award's x1.0.
  EXPECT_EQ(Label("Multiplier"), "x1.0");
  EXPECT_EQ(score->GetCurrentScore(), 550);
}

TEST_F(ScoreKeeperTest, TheScoreTickPlaysAtMostOncePer57MillisecondsOfOneCountUp) {
  LoadUnstarted();
  for (double frame : {1.0 / 60.0, 0.01}) {
    SCOPED_TRACE(frame);
    h.SetFrameLength(frame);
    h.Step(40);
    device->ClearRequests();
    Award(50);
    std::vector<double> ticks;
    int heard = 0;
    for (int i = 0; i < static_cast<int>(0.7 / frame); ++i) {
      h.Step(1);
      for (int n = Sounds("score"); heard < n; ++heard) ticks.push_back(h.time());
    }
    ASSERT_GE(ticks.size(), 5u);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i] - ticks[i - 1], 0.057 - 1e-6);
    // Several ticks per half-second count-up, and none long after it ended.
    EXPECT_LE(ticks.size(), 9u);
    EXPECT_LT(ticks.back() - ticks.front(), 0.5);
  }
  // Two count-ups running at once keep a timer each: the second ticks at its first update
  // although the first ticked a frame ago.
  h.SetFrameLength(1.0 / 60.0);
  h.Step(40);
  device->ClearRequests();
  Award(50);
  h.Step(1);
  Award(50);
  h.Step(1);
  EXPECT_EQ(Sounds("score"), 2);
}

TEST_F(ScoreKeeperTest, DifficultyStepsRaiseTheSwingAndMoveTheGuardMarkEvery2000) {
  LoadUnstarted();
  score->_flipThrow->swingSpeed = 2.0f;
  struct Step {
    int score;
    float swing;
    int mark;
  };
  for (Step s : std::vector<Step>{{1500, 2.0f, 0},
                                  {2300, 2.1f, 0},
                                  {2700, 2.2f, 0},
                                  {4100, 2.3f, 0},
                                  {5200, 2.4f, 4000},
                                  {5600, 2.4f, 4000}}) {
    SCOPED_TRACE(s.score);
    AwardTo(s.score);
    EXPECT_NEAR(SwingSpeed(), s.swing, 1e-5f);
    EXPECT_EQ(score->GetLastScalingScore(), s.mark);
  }
  // The ceiling: below it the speed still rises, so it can end 0.1 above it.
  score->_flipThrow->swingSpeed = 2.45f;
  AwardTo(7600);  // gain 3600 from the 4000 mark
  EXPECT_NEAR(SwingSpeed(), 2.55f, 1e-5f);
  AwardTo(8600);
  EXPECT_NEAR(SwingSpeed(), 2.55f, 1e-5f);
  AwardTo(9000);  // gain 5000: the guard steps to the floor of 9000
  EXPECT_EQ(score->GetLastScalingScore(), 8000);
}

TEST_F(ScoreKeeperTest, OneRewardThresholdPerAwardAndTheBarMeasuresFromTheLastOne) {
  LoadUnstarted();
  auto* panel = h->CreateObject("Reward Panel");
  panel->SetActive(false);
  auto* movement = player->GetComponent<game::PlayerMovement>();
  h.Step(1);
  movement->isEnabled = true;

  AwardTo(900);
  h.Advance(0.5);
  EXPECT_NEAR(Bar(), 0.9f, 1e-5f);
  EXPECT_EQ(score->GetRewardLevel(), 0);

  score->rewardUI = panel;
  AwardTo(2000);  // past 1000 and 1750: one selection, the next threshold is 1750
  EXPECT_TRUE(panel->IsActiveSelf());
  EXPECT_FALSE(movement->isEnabled);
  EXPECT_EQ(score->GetRewardLevel(), 1);
  EXPECT_EQ(score->GetPreviousRewardScore(), 1000);
  EXPECT_EQ(score->GetNextRewardScore(), 1750);
  h.Advance(0.5);
  EXPECT_FLOAT_EQ(Bar(), 1.0f);

  // Without a panel the thresholds still pass and the player is not stopped.
  score->rewardUI = nullptr;
  movement->isEnabled = true;
  AwardTo(2050);
  EXPECT_TRUE(movement->isEnabled);
  EXPECT_EQ(score->GetRewardLevel(), 2);
  EXPECT_EQ(score->GetNextRewardScore(), 3062);
  h.Advance(0.5);
  EXPECT_NEAR(Bar(), (2050.0f - 1750.0f) / (3062.0f - 1750.0f), 1e-5f);
}

TEST_F(ScoreKeeperTest, AScoreOfExactlyAThresholdPassesIt) {
  LoadUnstarted();
  AwardTo(1000);
  EXPECT_EQ(score->GetRewardLevel(), 1);
  h.Advance(0.5);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);  // now measuring from 1000 toward 1750
}

TEST_F(ScoreKeeperTest, AHugeAwardSaturatesTheScore) {
  LoadUnstarted();
  Award(50, 3.0e6f);
  EXPECT_EQ(score->GetCurrentScore(), 1500000000);
  Award(50, 3.0e6f);
  EXPECT_EQ(score->GetCurrentScore(), INT_MAX);
  Award(50, 3.0e6f);
  EXPECT_EQ(score->GetCurrentScore(), INT_MAX);
  EXPECT_GE(score->GetNextRewardScore(), score->GetPreviousRewardScore());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(ScoreKeeperTest, ANewBestIsStoredAndSubmittedButAnEqualScoreIsNot) {
  engine::Prefs::SetInt("HighScore", 500);
  LoadStarted();
  EXPECT_EQ(Label("High Score"), "High Score: 500");
  g_scoreEvents = 0;
  h->CreateObject("Listener")->AddComponent<ScoreListener>();
  h.Step(1);
  h.log().Clear();

  Award(50);  // 500: equal to the best
  EXPECT_EQ(g_scoreEvents, 1);
  EXPECT_FALSE(hub->resultIsHighscore());
  EXPECT_EQ(hub->resultScore(), 500);
  h.Advance(0.5);
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "HIGH SCORE LEADERBOARD"));

  Award(100);  // 550: a new best
  EXPECT_TRUE(hub->resultIsHighscore());
  EXPECT_EQ(engine::Prefs::GetInt("HighScore"), 550);
  EXPECT_EQ(score->GetHighScore(), 550);
  EXPECT_EQ(Label("High Score"), "High Score: 550");
  h.Advance(0.5);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "HIGH SCORE LEADERBOARD"), 1);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(ScoreKeeperTest, SignInAndSubmissionFailuresAreInformationLines) {
  engine::Task<void> init = engine::cloud::Core::Instance().Initialize();
  h.Step(2);
  ASSERT_TRUE(init.IsDone());
  using engine::cloud::FailureKind;
  struct Case {
    const char* name;
    std::optional<FailureKind> failure;
    const char* line;
  };
  for (const Case& c : std::vector<Case>{{"success", std::nullopt, "SIGNED IN"},
                                         {"authentication", FailureKind::Authentication, "Failed to sign in."},
                                         {"request", FailureKind::Request, "Failed to connect to the network."}}) {
    SCOPED_TRACE(c.name);
    engine::cloud::Authentication::Instance().SignOut(true);
    if (c.failure) engine::cloud::Services::Get().faults().FailNextCall(*c.failure);
    h.log().Clear();
    h->RegisterScene("Match", [](engine::World& w) { BuildMatch(w, {}); });
    ASSERT_TRUE(h.Load("Match"));
    h.Step(4);
    EXPECT_EQ(h.log().Count(LogLevel::Info, c.line), 1);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  }
  // Anything else is not caught: the platform reports the unhandled failure.
  h.log().Clear();
  engine::cloud::Services::Get().faults().FailNextCall(FailureKind::Other);
  ASSERT_TRUE(h.Load("Match"));
  h.Step(4);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 1);
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "SIGNED IN"));

  // A failed submission logs its message alone and keeps the stored best.
  score = ScoreSystem::instance;
  engine::cloud::Services::Get().faults().FailNextCall(FailureKind::Request);
  h.log().Clear();
  Award(50);
  h.Step(4);
  EXPECT_EQ(engine::Prefs::GetInt("HighScore"), 500);
  EXPECT_FALSE(h.log().Contains(LogLevel::Info, "HIGH SCORE LEADERBOARD"));
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "The request did not reach the service (injected)."), 1);
}

TEST_F(ScoreKeeperTest, BeforeTheServicesStartTheSignInIsANetworkLineNotAnError) {
  LoadUnstarted();
  h.Step(3);
  EXPECT_EQ(h.log().Count(LogLevel::Info, "Failed to connect to the network.The cloud services are not initialized."), 1);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(ScoreKeeperTest, ResetsClearTheMatchButNotTheBest) {
  LoadUnstarted();
  score->SetBaseScoreMultiplier(1.0f, false);
  AwardTo(2400);
  score->earnedCoins = 12;
  const float swing = SwingSpeed();
  score->ResetCurrentScore();
  EXPECT_EQ(score->GetCurrentScore(), 0);
  EXPECT_FLOAT_EQ(score->GetBaseScoreMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(score->GetScoreMultiplier(), 1.0f);
  EXPECT_EQ(score->GetNextRewardScore(), 1000);
  EXPECT_EQ(score->GetRewardLevel(), 0);
  EXPECT_EQ(score->GetPreviousRewardScore(), 0);
  EXPECT_EQ(score->GetLastScalingScore(), 0);
  EXPECT_EQ(score->earnedCoins, 0);
  EXPECT_EQ(score->GetHighScore(), 2400);
  EXPECT_FLOAT_EQ(SwingSpeed(), swing);
  EXPECT_EQ(Label("Score"), "Score: 0");
  EXPECT_EQ(Label("Multiplier"), "x1.0");
  h.Advance(0.5);
  EXPECT_FLOAT_EQ(Bar(), 0.0f);

  score->ResetHighScore();
  EXPECT_FALSE(engine::Prefs::HasKey("HighScore"));
  EXPECT_EQ(score->GetHighScore(), 0);
  EXPECT_EQ(Label("High Score"), "High Score: 0");
}

TEST_F(ScoreKeeperTest, ASecondScoreKeeperDestroysItself) {
  LoadUnstarted();
  h->CreateObject("Second Score")->AddComponent<ScoreSystem>();
  h.Step(1);
  EXPECT_EQ(h->FindAll<ScoreSystem>().size(), 1u);
  EXPECT_EQ(ScoreSystem::instance, score);
}

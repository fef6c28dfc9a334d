// The end of a match on the small match scene: the "Game Over" panel, the typed result and
// the reload; the announcer banner's slide; the camera shake.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/event.h"
#include "engine/render/camera_noise.h"
#include "match_fixture.h"

using engine::LogLevel;
using game::GameStateManager;
using game::ScoreSystem;
using game::testing::MatchFixture;

namespace {

// Frames of a length that no wait of the sequence divides evenly, so each wait ends in a
// frame that is known in advance: a wait of t seconds takes ceil(t / kFrame) frames.
constexpr double kFrame = 0.017;
int FramesFor(double seconds) { return static_cast<int>(std::ceil(seconds / kFrame)); }

class GameOverTest : public MatchFixture {
 protected:
  engine::HeadlessAudioDevice* device = nullptr;
  int raisedAt = 0;

  void SetUp() override {
    MatchFixture::SetUp();
    device = &engine::Audio::UseHeadless();
    h->RegisterScene("Match", [](engine::World& w) { BuildMatch(w, {}); });
    ASSERT_TRUE(h.Load("Match"));
    h.Step(2);
    Bind();
    h.SetFrameLength(kFrame);
  }

  engine::SceneObject& GameOverPanel() { return hub->GameOverObject->gameObject(); }
  engine::SceneObject& ResultPanel() { return *hub->GameResult; }
  std::string ResultText() { return ResultPanel().GetComponentInChildren<engine::ui::Text>(true)->text; }
  bool MovementOn() { return player->GetComponent<game::PlayerMovement>()->isEnabled; }
  int Sounds(const char* clip) { return static_cast<int>(device->Starts(clip).size()); }
  int FramesSinceRaise() const { return static_cast<int>(h.frame()) - raisedAt; }
  // Runs frames until `frame` frames have passed since the game over was raised.
  void StepTo(int frame) {
    while (FramesSinceRaise() < frame) h.Step(1);
  }
  void RaiseGameOver() {
    raisedAt = static_cast<int>(h.frame());
    hub->InvokeGameOver();
  }
};

}  // namespace

TEST_F(GameOverTest, TheSequenceFrameByFrame) {
  struct Case {
    const char* name;
    bool newBest;
    int coins;
  };
  for (const Case& c : std::vector<Case>{{"a new best", true, 0}, {"no new best", false, 25}}) {
    SCOPED_TRACE(c.name);
    engine::Prefs::DeleteAll();
    if (!c.newBest) engine::Prefs::SetInt("HighScore", 9000);
    h->RequestLoadScene("Match");
    h.Step(3);
    Bind();
    ScoreSystem& score = *ScoreSystem::instance;
    score.SetAccuracy(50);
    score.SetScore();
    hub->OnCoinsIncreased(c.coins);
    hub->SetTsinelasCount(0);
    player->GetComponent<game::PlayerMovement>()->isEnabled = true;
    device->ClearRequests();
    const float startX = GameOverPanel().transform().localPosition().x;
    h.log().Clear();

    RaiseGameOver();
    EXPECT_FALSE(MovementOn());
    EXPECT_EQ(GameOverPanel().GetComponentInChildren<engine::ui::Text>(true)->text, "Game Over");
    h.Step(1);
    EXPECT_EQ(Sounds("gameover"), 1);
    StepTo(FramesFor(0.5));
    const float midX = GameOverPanel().transform().localPosition().x;
    EXPECT_LT(midX, startX);
    EXPECT_GT(midX, 0.0f);
    StepTo(FramesFor(1.0) + 1);
    EXPECT_FLOAT_EQ(GameOverPanel().transform().localPosition().x, 0.0f);

    // 4 s after the raise the panel leaves, and the next match's lives, movement and score.
    const int leave = FramesFor(4.0);
    StepTo(leave - 1);
    EXPECT_FALSE(MovementOn());
    EXPECT_EQ(hub->GetTsinelasCount(), 0);
    EXPECT_EQ(score.GetCurrentScore(), 500);
    StepTo(leave);
    EXPECT_TRUE(MovementOn());
    EXPECT_EQ(hub->GetTsinelasCount(), 3);
    EXPECT_EQ(hub->maxTsinelasCount, 3);
    EXPECT_EQ(livesLabel->text, "3/3");
    EXPECT_EQ(score.GetCurrentScore(), 0);
    EXPECT_FALSE(ResultPanel().IsActiveSelf());
    StepTo(leave + FramesFor(1.0) - 1);
    EXPECT_LT(GameOverPanel().transform().localPosition().x, 0.0f);
    EXPECT_FALSE(ResultPanel().IsActiveSelf());

    // The result panel opens from nothing and types its lines.
    const int open = leave + FramesFor(1.0);
    StepTo(open);
    EXPECT_TRUE(ResultPanel().IsActiveSelf());
    EXPECT_EQ(ResultText(), "S");
    EXPECT_LT(ResultPanel().transform().localScale().x, 0.5f);
    const std::string scoreLine = "Score: 500\n";
    const std::string coinsLine = "Coins Earned: " + std::to_string(c.coins) + "\n";
    const int perChar = FramesFor(0.03);
    StepTo(open + perChar * 3);
    EXPECT_EQ(ResultText(), "Scor");
    const int coinsStart = open + perChar * static_cast<int>(scoreLine.size()) + FramesFor(0.3);
    StepTo(coinsStart - 1);
    EXPECT_EQ(ResultText(), scoreLine);
    StepTo(coinsStart);
    EXPECT_EQ(ResultText(), scoreLine + "C");
    int waitStart = coinsStart + perChar * static_cast<int>(coinsLine.size()) + FramesFor(0.3);
    StepTo(waitStart - 1);
    EXPECT_EQ(ResultText(), scoreLine + coinsLine);
    if (c.newBest) {
      const std::string best = "NEW HIGH SCORE!";
      StepTo(waitStart);
      EXPECT_EQ(ResultText(), scoreLine + coinsLine + "N");
      StepTo(waitStart + FramesFor(0.05) * 4);
      EXPECT_EQ(ResultText(), scoreLine + coinsLine + "NEW H");
      waitStart += FramesFor(0.05) * static_cast<int>(best.size());
      StepTo(waitStart - 1);
      EXPECT_EQ(Sounds("highscore"), 0);
      StepTo(waitStart + 1);
      EXPECT_EQ(Sounds("highscore"), 1);
      EXPECT_EQ(ResultText(), scoreLine + coinsLine + best);
    } else {
      StepTo(waitStart + 1);
      EXPECT_EQ(ResultText(), scoreLine + coinsLine);
      EXPECT_EQ(Sounds("highscore"), 0);
    }

    // 3 s on, the panel shrinks away over 0.4 s and the scene reloads.
    const int shrink = waitStart + FramesFor(3.0);
    StepTo(shrink);
    EXPECT_FLOAT_EQ(ResultPanel().transform().localScale().x, 1.0f);
    engine::Ref<GameStateManager> before = hub;
    StepTo(shrink + FramesFor(0.4) - 2);
    EXPECT_TRUE(before);
    EXPECT_TRUE(ResultPanel().IsActiveSelf());
    StepTo(shrink + FramesFor(0.4) + 2);
    EXPECT_FALSE(before);  // the hub went with its scene
    ASSERT_TRUE(GameStateManager::instance);
    Bind();
    EXPECT_FALSE(hub->isGameOver);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  }
}

TEST_F(GameOverTest, AfterTheReloadEachEventHasOneSetOfSubscribers) {
  engine::Event<>* events[] = {&GameStateManager::OnSelectedTsinelasChanged, &GameStateManager::OnPlayerOutBounds,
                               &GameStateManager::OnPlayerInsideBounds,      &GameStateManager::OnGameOver,
                               &GameStateManager::OnGameReset,               &GameStateManager::OnScoreIncreased};
  std::vector<size_t> counts;
  for (engine::Event<>* e : events) counts.push_back(e->SubscriberCount());
  h.log().Clear();
  RaiseGameOver();
  h.Advance(12.0);
  ASSERT_TRUE(GameStateManager::instance);
  EXPECT_NE(GameStateManager::instance, hub);  // reloaded
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(events[i]->SubscriberCount(), counts[i]) << i;
  EXPECT_EQ(h->FindAll<GameStateManager>().size(), 1u);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(GameOverTest, TheBannerSlidesInRestsAndLeavesAndASecondTextKeepsItsSchedule) {
  h.SetFrameLength(1.0 / 60.0);
  const float rest = banner->transform().localPosition().x;
  device->ClearRequests();
  hub->SetCustomAnnounce("NO!");
  EXPECT_TRUE(banner->IsActiveSelf());
  EXPECT_EQ(BannerText(), "NO!");
  EXPECT_EQ(BannerColor(), (engine::Color{0, 0, 0, 0.5f}));
  EXPECT_FLOAT_EQ(banner->transform().localPosition().x, rest + 1000.0f);  // off to the right
  h.Advance(0.55);
  EXPECT_FLOAT_EQ(banner->transform().localPosition().x, rest);
  EXPECT_EQ(Sounds("whoosh1"), 1);
  EXPECT_NE(banner->transform().localScale().x, 1.0f);  // the arrival punch
  h.Advance(0.5);
  hub->EnlargeTsinelasHitAnnounce();  // changes what shows, not when it leaves
  EXPECT_EQ(BannerText(), "");
  EXPECT_EQ(BannerColor(), (engine::Color{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(banner->transform().localPosition().x, rest);
  h.Advance(0.97);  // 2.02 s: the slide out has begun
  EXPECT_EQ(Sounds("whoosh2"), 1);
  h.Advance(0.3);
  EXPECT_LT(banner->transform().localPosition().x, rest);
  EXPECT_TRUE(banner->IsActiveSelf());
  h.Advance(0.25);  // 2.57 s
  EXPECT_FALSE(banner->IsActiveSelf());
  EXPECT_FLOAT_EQ(banner->transform().localPosition().x, rest - 1000.0f);
  EXPECT_FLOAT_EQ(banner->transform().localScale().x, 1.0f);

  // The next announcement comes in from the right again, from the same resting place.
  hub->SetCustomAnnounce("Perfect!");
  EXPECT_FLOAT_EQ(banner->transform().localPosition().x, rest + 1000.0f);
  h.Advance(0.55);
  EXPECT_FLOAT_EQ(banner->transform().localPosition().x, rest);
}

TEST_F(GameOverTest, ABannerSwitchedOffMidwayStartsAfreshWhenShownAgain) {
  h.SetFrameLength(1.0 / 60.0);
  const float rest = banner->transform().localPosition().x;
  hub->SetCustomAnnounce("NO!");
  h.Advance(2.2);  // leaving
  banner->SetActive(false);
  hub->SetCustomAnnounce("NO!");
  h.Advance(1.0);
  // The cut-short animation did not finish into this one and switch it off early.
  EXPECT_TRUE(banner->IsActiveSelf());
  EXPECT_FLOAT_EQ(banner->transform().localPosition().x, rest);
  h.Advance(1.6);
  EXPECT_FALSE(banner->IsActiveSelf());
}

TEST_F(GameOverTest, ShakesRiseAndFallAndOverlappingOnesRestartTheGain) {
  h.SetFrameLength(1.0 / 60.0);
  auto* noise = h->FindFirst<engine::CameraNoise>();
  ASSERT_NE(noise, nullptr);
  hub->CameraShakeMethod(1, 0.25f);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
  h.Advance(0.13);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 1.0f);  // the rise took half the time
  h.Advance(0.14);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);

  hub->CameraShakeMethod(3, 0.5f);
  h.Advance(0.2);
  const float rising = noise->amplitudeGain;
  EXPECT_GT(rising, 1.0f);
  hub->CameraShakeMethod(1, 0.25f);  // restarts at 0; both shakes then write the gain
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
  h.Step(1);
  EXPECT_GT(noise->amplitudeGain, 0.0f);
  h.Advance(0.6);
  EXPECT_FLOAT_EQ(noise->amplitudeGain, 0.0f);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(MatchFixture, AShakeWithoutCameraNoiseEndsAtOnceWithoutAnError) {
  Load({.withCameraNoise = false});
  h.log().Clear();
  hub->CameraShakeMethod(3, 0.5f);
  h.Advance(1.0);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

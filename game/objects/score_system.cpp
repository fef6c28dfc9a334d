/*
 * Carries one award through SetScore: the accuracy stored beforehand becomes points, the points
 * are multiplied and added to the total, and the new total then drives the bar, the difficulty,
 * the reward threshold, the best score and the labels, in that order. The labels count up from
 * displayedScore and displayedMultiplier, which trail the real values during a tween, so rules
 * must read currentScore and scoreMultiplier instead. Cloud calls run as separate tasks, and
 * scoring does not wait for them.
 */
#include "game/objects/score_system.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/cloud/authentication.h"
#include "engine/cloud/cloud_error.h"
#include "engine/cloud/leaderboards.h"
#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tween.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/flip_throw.h"
#include "game/objects/game_state_manager.h"
#include "game/objects/player_movement.h"
#include "game/objects/taya_ai.h"
#include "game/tools/single_instance.h"

namespace game {

using engine::Log;

namespace {

constexpr engine::Vec3 kLabelPunch{0.2f, 0.2f, 0.0f};
constexpr float kPunchDuration = 0.25f;
constexpr float kCountUpDuration = 0.5f;
// The score tick plays at most this often during one count-up.
constexpr float kScoreSoundInterval = 0.057f;

// A float score value brought into int range: scores saturate instead of wrapping.
int SaturateToInt(double value) {
  // NaN fails both comparisons below and would reach the cast, so it is caught first. Casting a
  // double that int cannot hold is undefined in C++, hence the limits are tested before
  // converting.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::string ScoreText(int score) { return "Score: " + engine::text::N0(static_cast<long long>(score)); }
std::string MultiplierText(float multiplier) { return "x" + engine::text::F1(multiplier); }

void PunchFromOne(engine::Transform& t) {
  engine::Tween::PunchScale(t, kLabelPunch, kPunchDuration, 10, 1.0f);
  // The punch reads its start at its first update, so it runs from a scale of one even when
  // an earlier punch left the label mid-swing.
  t.SetLocalScale({1, 1, 1});
}

}  // namespace

// A parabola that peaks in the middle of the meter: 50 gives a = 0 and 500 points, 80 gives a =
// 0.6 and 0.64 * 450 + 50 = 338, and 100 gives a = 1 and only 50.
int ScoreSystem::PointsFor(float accuracy) {
  const float a = (accuracy - 50.0f) / 50.0f;
  const float raw = (1.0f - a * a) * 450.0f + 50.0f;
  return engine::text::RoundToInt(raw);
}

// Grows geometrically: level 0 gives 1000, level 1 gives 1750 and level 3 gives 5359. Level 0 must
// agree with the starting nextRewardScore of 1000, which is written out separately.
int ScoreSystem::RewardThreshold(int level) {
  return engine::text::RoundToInt(1000.0f * std::pow(rewardMultiplier, static_cast<float>(level)));
}

void ScoreSystem::Wake() {
  if (!ClaimSingleInstance(instance, *this)) return;
}

// The stored best is loaded before the labels are written, otherwise the high score label would
// open at zero.
void ScoreSystem::Start() {
  LoadScore();
  UpdateUI(true);
  AnonSignIn();
}

void ScoreSystem::LoadScore() { highScore = engine::Prefs::GetInt(kHighScoreKey, 0); }

// Uses whatever accuracy was set last, so SetAccuracy has to come before this call.
void ScoreSystem::SetScore() {
  // Points and award; every temporary bonus is spent by this one award.
  const int points = PointsFor(accuracyPercentage);
  const float award = static_cast<float>(points) * scoreMultiplier;
  // The sum is made in double, where every int is exact, so it cannot wrap before it is saturated.
  // The fraction of the award is dropped: 338 points at x1.5 add 507, and 371.8 would add 371.
  currentScore = SaturateToInt(static_cast<double>(currentScore) + std::trunc(static_cast<double>(award)));
  scoreMultiplier = baseScoreMultiplier;
  UpdateUI(true);
  UpdateScoreSlider();

  // Difficulty. lastScalingScore only moves at the guard step, so the swing speed keeps
  // rising at every award once the gain has reached 2000.
  const int64_t gain = static_cast<int64_t>(currentScore) - lastScalingScore;
  if (gain >= 2000) {
    FlipThrow& flip = *_flipThrow;
    // The limit is tested before the step, so the last step may pass it by less than 0.1: with a
    // limit of 2.5, a speed of 2.45 still becomes 2.55.
    if (flip.swingSpeed < _maxSwingSpeed) flip.swingSpeed += 0.1f;
    if (gain >= 5000) {
      _tayaAI->IncreaseStats(currentScore);
      // Rounded down to a multiple of 2000, so part of the gain carries over: at 5300 the mark
      // becomes 4000, and the next gain already starts at 1300.
      lastScalingScore = static_cast<int>(std::floor(static_cast<float>(currentScore) / 2000.0f) * 2000.0f);
    }
  }

  // One threshold at most per award.
  if (currentScore >= nextRewardScore) {
    ShowReward();
    // The old threshold becomes the left end of the bar and the new one its right end, so the
    // slider is updated a second time below. A score that jumps two thresholds opens the next
    // selection only at the following award.
    previousRewardScore = nextRewardScore;
    if (rewardLevel < std::numeric_limits<int>::max()) ++rewardLevel;
    nextRewardScore = RewardThreshold(rewardLevel);
    UpdateScoreSlider();
  }

  bool isHighScore = false;
  // Equalling the best does not count as a new one, so nothing is sent or saved for a tie.
  if (currentScore > highScore) {
    highScore = currentScore;
    isHighScore = true;
    AddScoreAsync(currentScore);
    engine::Prefs::SetInt(kHighScoreKey, highScore);
    engine::Prefs::Save();
  }

  // Comes after the difficulty, the threshold and the best score are settled, so whatever reacts
  // to it reads finished values.
  GameStateManager::instance->InvokeScoreIncreased(currentScore, isHighScore);
  AnimateScoreIncrease();
}

// The high score label is refreshed in both modes; the flag decides only whether the score and
// multiplier labels jump straight to their real values.
void ScoreSystem::UpdateUI(bool instantUpdate) {
  if (instantUpdate) {
    scoreUIText->SetText(ScoreText(currentScore));
    multiplierCountUp_.Kill();
    multiplierUIText->SetText(MultiplierText(scoreMultiplier));
  }
  highScoreUIText->SetText("High Score: " + engine::text::N0(static_cast<long long>(highScore)));
}

void ScoreSystem::UpdateScoreSlider() {
  float fraction = 1.0f;
  // Both ends saturate together at the top of the int range; the bar is then full.
  if (nextRewardScore > previousRewardScore) {
    // Progress between the two thresholds, not from zero: 1200 between 1000 and 1750 gives 200 /
    // 750, about 0.27. The subtractions are done in 64 bits so they cannot overflow.
    fraction = static_cast<float>(currentScore - static_cast<int64_t>(previousRewardScore)) /
               static_cast<float>(static_cast<int64_t>(nextRewardScore) - previousRewardScore);
  }
  if (fraction < 0.0f) fraction = 0.0f;
  // Needed when one award passes more than one threshold: 2000 between 1000 and 1750 would give
  // 1.33.
  if (fraction > 1.0f) fraction = 1.0f;
  engine::ui::UiTween::Value(*scoreTargetSlider, fraction, 0.4f).SetEase(engine::Ease::OutElastic, 3.0f, 1.0f);
}

void ScoreSystem::ShowReward() {
  engine::SceneObject* panel = rewardUI.Get();
  // Leaves before movement is switched off, so a scene without a panel does not freeze the player.
  if (panel == nullptr) return;
  if (PlayerMovement* movement = engine::FindFirst<PlayerMovement>()) movement->isEnabled = false;
  panel->SetActive(true);
}

// Falls back to the base multiplier rather than to one, so permanent gains survive.
void ScoreSystem::ResetScoreMultiplier() {
  scoreMultiplier = baseScoreMultiplier;
  UpdateUI(true);
}

// Only the temporary multiplier grows, so the next award or reset takes this bonus away again.
void ScoreSystem::SetMultiplier(float multiplier) {
  scoreMultiplier += multiplier;
  AnimateBaseMultiplierText(multiplier, false);
  AnimateCurrentMultiplier();
}

// Raises both values, so the bonus counts at once and also remains after an award. isPerma affects
// only the pop-up's colour and wording; the base rises either way.
void ScoreSystem::SetBaseScoreMultiplier(float val, bool isPerma) {
  baseScoreMultiplier += val;
  scoreMultiplier += val;
  AnimateCurrentMultiplier();
  AnimateBaseMultiplierText(val, isPerma);
}

void ScoreSystem::AnimateBaseMultiplierText(float val, bool isPerma) {
  engine::ui::Text& label = *plusBaseMultiplierUIText;
  // The old fade has to stop before the alpha is restored, or it would go on dimming the new
  // message.
  if (currentFadeTween.IsActive()) currentFadeTween.Kill();
  label.SetAlpha(1.0f);
  PunchFromOne(label.transform());
  const std::string amount = engine::text::ToString(val);
  if (isPerma) {
    label.SetColor({1.0f, 0.92156863f, 0.015686275f, 1.0f});
    label.SetText("+" + amount + " perma multiplier!");
  } else {
    label.SetText("+" + amount + " multiplier!");
  }
  engine::Ref<engine::ui::Text> ref = &label;
  currentFadeTween = engine::ui::UiTween::Fade(label, 0.0f, 1.0f).SetDelay(0.25f).OnComplete([ref] {
    if (engine::ui::Text* l = ref.Get()) l->SetAlpha(0.0f);
  });
}

// Callers change scoreMultiplier first, because it is the end value handed to the tween here.
void ScoreSystem::AnimateCurrentMultiplier() {
  engine::ui::Text& label = *multiplierUIText;
  PunchFromOne(label.transform());
  SFXHandler::Instance->PlaySFX("multiplier", false);
  engine::Ref<ScoreSystem> self = this;
  multiplierCountUp_ = engine::Tween::To(
                           this, [self] { return self->displayedMultiplier; },
                           [self](float v) {
                             self->displayedMultiplier = v;
                             self->multiplierUIText->SetText(MultiplierText(v));
                           },
                           scoreMultiplier, kCountUpDuration)
                           .SetEase(engine::Ease::OutQuad);
}

void ScoreSystem::AnimateScoreIncrease() {
  engine::ui::Text& label = *scoreUIText;
  engine::Tween::PunchScale(label.transform(), kLabelPunch, kPunchDuration, 10, 1.0f);
  engine::Ref<ScoreSystem> self = this;
  // Each count-up keeps its own sound timer; the first update always ticks.
  auto lastTick = std::make_shared<float>(-std::numeric_limits<float>::infinity());
  engine::Tween::To(
      this, [self] { return self->displayedScore; },
      [self, lastTick](int v) {
        // Remembering the shown value lets a later count-up start from where this one stands.
        self->displayedScore = v;
        self->scoreUIText->SetText(ScoreText(v));
        const float now = engine::Time::time();
        // With a count-up of 0.5 seconds this allows about nine ticks, however many frames are
        // drawn.
        if (now - *lastTick > kScoreSoundInterval) {
          *lastTick = now;
          SFXHandler::Instance->PlaySFX("score", false);
        }
      },
      currentScore, kCountUpDuration)
      .SetEase(engine::Ease::OutQuad);
}

// The fields are all reset before the slider and labels are redrawn from them. The best score is
// left alone.
void ScoreSystem::ResetCurrentScore() {
  currentScore = 0;
  displayedScore = 0;
  previousRewardScore = 0;
  baseScoreMultiplier = 1.0f;
  scoreMultiplier = 1.0f;
  nextRewardScore = 1000;
  rewardLevel = 0;
  lastScalingScore = 0;
  earnedCoins = 0;
  UpdateScoreSlider();
  UpdateUI(true);
}

void ScoreSystem::ResetHighScore() {
  // Reaches storage at the store's next save.
  engine::Prefs::DeleteKey(kHighScoreKey);
  highScore = 0;
  UpdateUI(true);
}

void ScoreSystem::AnonSignIn() {
  engine::RunAsync(*this, [this] { return SignInAnonymously(); });
}

engine::Task<void> ScoreSystem::SignInAnonymously() {
  // The services core is started by the sign-in screens, never here: until they have, this
  // fails as a request failure and the match plays on signed out.
  try {
    co_await engine::cloud::Authentication::Instance().SignInAnonymouslyAsync();
    Log::Info("SIGNED IN");
  } catch (const engine::cloud::AuthenticationError& e) {
    Log::Info("Failed to sign in." + e.message());
  } catch (const engine::cloud::RequestFailed& e) {
    Log::Info("Failed to connect to the network." + e.message());
  }
}

// The score is passed by value into the coroutine, so later awards cannot change what is being
// sent.
void ScoreSystem::AddScoreAsync(int score) {
  engine::RunAsync(*this, [this, score] { return SubmitScore(score); });
}

// A failed submission is only logged: the local best stays as it is, and nothing here tries again.
engine::Task<void> ScoreSystem::SubmitScore(int score) {
  try {
    co_await engine::cloud::Leaderboards::Instance().AddPlayerScoreAsync(kLeaderboardId, static_cast<double>(score));
    Log::Info("HIGH SCORE LEADERBOARD");
  } catch (const std::exception& e) {
    Log::Info(e.what());
  }
}

ENGINE_REGISTER(ScoreSystem) {
  engine::RegisterComponent<ScoreSystem>("ScoreSystem")
      .Field("scoreUIText", &ScoreSystem::scoreUIText)
      .Field("highScoreUIText", &ScoreSystem::highScoreUIText)
      .Field("multiplierUIText", &ScoreSystem::multiplierUIText)
      .Field("plusBaseMultiplierUIText", &ScoreSystem::plusBaseMultiplierUIText)
      .Field("scoreTargetSlider", &ScoreSystem::scoreTargetSlider)
      .Field("rewardUI", &ScoreSystem::rewardUI)
      .Field("_tayaAI", &ScoreSystem::_tayaAI)
      .Field("_flipThrow", &ScoreSystem::_flipThrow)
      .Field("_maxSwingSpeed", &ScoreSystem::_maxSwingSpeed)
      .Field("earnedCoins", &ScoreSystem::earnedCoins)
      .Method("ResetHighScore", &ScoreSystem::ResetHighScore);
}

}  // namespace game

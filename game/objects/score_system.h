#pragma once
// The score keeper of a match: turns each returned hit into points, keeps the temporary and
// the permanent multiplier, steps the difficulty as the score grows, opens the reward
// selection at growing thresholds, keeps the best score and sends each new best to the cloud
// leaderboard, and drives the score labels with their count-ups. Nothing here runs every
// frame: the safe zone, the throw, the guard, the items and the cards call in.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/routine/task.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

class FlipThrow;
class TayaAI;

class ScoreSystem : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ScoreSystem";
  static constexpr const char* kHighScoreKey = "HighScore";
  static constexpr const char* kLeaderboardId = "Dravolen_Leaderboard";

  // Set when a score keeper wakes, never cleared: a destroyed one reads as absent.
  static inline engine::Ref<ScoreSystem> instance;
  // Declared for callers that want to hear of difficulty changes; nothing raises it yet.
  static inline engine::Event<> OnDiff;

  engine::Ref<engine::ui::Text> scoreUIText;
  engine::Ref<engine::ui::Text> highScoreUIText;
  engine::Ref<engine::ui::Text> multiplierUIText;
  engine::Ref<engine::ui::Text> plusBaseMultiplierUIText;
  engine::Ref<engine::ui::Slider> scoreTargetSlider;
  // The reward-selection panel; optional: without it thresholds still pass.
  engine::Ref<engine::SceneObject> rewardUI;
  engine::Ref<TayaAI> _tayaAI;
  engine::Ref<FlipThrow> _flipThrow;
  float _maxSwingSpeed = 2.5f;

  // The running fade-out of the pop-up label.
  engine::TweenHandle currentFadeTween;
  // Cleared with the score; nothing else uses it.
  int earnedCoins = 0;

  void SetScore();
  void SetAccuracy(float accuracy) { accuracyPercentage = accuracy; }
  int GetCurrentScore() const { return currentScore; }
  void UpdateUI(bool instantUpdate);
  void ResetScoreMultiplier();
  void SetMultiplier(float multiplier);
  void SetBaseScoreMultiplier(float val, bool isPerma);
  void AnimateBaseMultiplierText(float val, bool isPerma);
  void ResetCurrentScore();
  void ResetHighScore();
  // Both are started and not waited for; failures end up as information lines.
  void AnonSignIn();
  void AddScoreAsync(int score);

  // Read-only views for the presentation and tests.
  int GetHighScore() const { return highScore; }
  float GetAccuracyPercentage() const { return accuracyPercentage; }
  float GetScoreMultiplier() const { return scoreMultiplier; }
  float GetBaseScoreMultiplier() const { return baseScoreMultiplier; }
  int GetNextRewardScore() const { return nextRewardScore; }
  int GetPreviousRewardScore() const { return previousRewardScore; }
  int GetRewardLevel() const { return rewardLevel; }
  int GetLastScalingScore() const { return lastScalingScore; }

  // The points one hit earns at a meter value (1 to 100), before the multiplier.
  static int PointsFor(float accuracyPercentage);
  // The reward threshold after `rewardLevel` selections have opened.
  static int RewardThreshold(int rewardLevel);

  void Wake() override;
  void Start() override;

 private:
  void LoadScore();
  void UpdateScoreSlider();
  void ShowReward();
  void AnimateCurrentMultiplier();
  void AnimateScoreIncrease();
  engine::Task<void> SignInAnonymously();
  engine::Task<void> SubmitScore(int score);

  int highScore = 0;
  int currentScore = 0;
  float accuracyPercentage = 0.0f;
  int displayedScore = 0;
  float baseScoreMultiplier = 1.0f;
  float scoreMultiplier = 1.0f;
  float displayedMultiplier = 0.0f;
  int nextRewardScore = 1000;
  int rewardLevel = 0;
  int previousRewardScore = 0;
  static constexpr float rewardMultiplier = 1.75f;
  int lastScalingScore = 0;

  // The multiplier count-up running on the multiplier label, killed when the label is
  // written directly so the count-up cannot overwrite the newer value.
  engine::TweenHandle multiplierCountUp_;
};

}  // namespace game

#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// The score keeper. For now it only answers the safe zone: the award and the label refresh.
class ScoreSystem : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ScoreSystem";
  static inline engine::Ref<ScoreSystem> instance;

  int currentScore = 0;
  float baseScoreMultiplier = 1.0f;
  float scoreMultiplier = 1.0f;
  float accuracyPercentage = 0.0f;  // the meter value of the latest release

  void SetAccuracy(float accuracy) { accuracyPercentage = accuracy; }

  // Stand-in until the score keeper's scoring is built: will pay the award for the latest hit.
  void SetScore() {}
  // Stand-in until the score keeper's labels are built: will refresh them.
  void UpdateUI(bool /*instantUpdate*/) {}

  void Wake() override;
};

}  // namespace game

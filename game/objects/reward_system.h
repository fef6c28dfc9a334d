#pragma once
// The reward selection: switching its object on draws up to `numberOfCardsToShow` cards from
// the weighted pool, dresses a copy of the card template for each (the coin and
// base-multiplier cards with an amount of their own) and hands them to the panel animation.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/objects/card_probability_entry.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class CardUIAnimation;
class TeksCard;

class RewardSystem : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "RewardSystem";
  static constexpr int kMaxDrawAttempts = 100;

  std::vector<CardProbabilityEntry> cardEntries;
  engine::Ref<engine::SceneObject> cardPrefab;
  engine::Ref<engine::Transform> cardHolder;
  engine::Ref<CardUIAnimation> cardUIAnimation;
  int numberOfCardsToShow = 3;

  // For authoring only: the game draws with the weights as stored.
  void NormalizeProbabilities();
  std::vector<std::shared_ptr<TeksCard>> SelectCardsFromPool() const;

  void OnEnable() override;
};

}  // namespace game

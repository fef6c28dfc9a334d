#pragma once
// One weighted card of the reward pool.

#include <memory>

namespace game {

class TeksCard;

struct CardProbabilityEntry {
  using IsRecord = void;
  std::shared_ptr<TeksCard> card;
  float probability = 0.0f;  // a weight, authored from 0 to 100
};

}  // namespace game

#pragma once
// One more use of the hand's golden-slipper card.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class GoldenTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "GoldenTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

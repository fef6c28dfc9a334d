#pragma once
// Pays the amount the selection fixed into the coin wallet.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class CoinTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "CoinTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

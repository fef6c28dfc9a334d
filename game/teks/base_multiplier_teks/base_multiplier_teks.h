#pragma once
// Raises the permanent score multiplier by the amount the selection fixed.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class BaseMultiplierTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "BaseMultiplierTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

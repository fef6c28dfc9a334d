#pragma once
// One more use of the hand's clear-field card.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class ClearFieldTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "ClearFieldTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

#pragma once
// A higher top speed for the player.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class MovementTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "MovementTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

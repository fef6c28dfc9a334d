#pragma once
// One more use of the hand's aim-line card.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class AimLineTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "AimLineTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

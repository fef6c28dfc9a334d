#pragma once
// One more use of the hand's recover-all-slippers card.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class RecoverTsinelasTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "RecoverTsinelasTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

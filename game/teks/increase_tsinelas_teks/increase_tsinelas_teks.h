#pragma once
// One more slipper: the field is cleared and the hand filled to the new maximum.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class IncreaseTsinelasTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "IncreaseTsinelasTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

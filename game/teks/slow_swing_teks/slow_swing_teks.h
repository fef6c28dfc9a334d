#pragma once
// One more use of the hand's slow-swing-meter card.

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class SlowSwingTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "SlowSwingTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

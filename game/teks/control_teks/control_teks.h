#pragma once
// Better grip: more push, less sliding (never below no friction).

#include <string_view>

#include "game/teks/teks_card_effect_so.h"

namespace game {

class ControlTeks : public TeksCardEffectSO {
 public:
  static constexpr std::string_view kTypeName = "ControlTeks";
  void Execute(engine::SceneObject* target, int amount) override;
};

}  // namespace game

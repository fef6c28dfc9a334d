#pragma once
// What taking a power-up card does. Effects are field-less data assets under
// assets/data/teks/effects/; a card carries one of them.

#include <string_view>

#include "engine/core/asset.h"

namespace engine {
class SceneObject;
}

namespace game {

class ITeksCardEffect {
 public:
  virtual ~ITeksCardEffect() = default;
  virtual void Execute(engine::SceneObject* target, int a) = 0;
};

class TeksCardEffectSO : public engine::Asset, public ITeksCardEffect {
 public:
  static constexpr std::string_view kTypeName = "TeksCardEffectSO";

  // `target` is the card on screen; `amount` is what the reward selection fixed for it
  // (non-zero only for the coin and base-multiplier cards).
  void Execute(engine::SceneObject* target, int amount) override = 0;
};

enum class HandGrant { NoHand, NoSlot, Granted };

// One more use on the hand slot whose object is named exactly `slotName`: the first such slot
// of the live hand, switched on if it was hidden.
HandGrant GrantHandCard(std::string_view slotName);

}  // namespace game

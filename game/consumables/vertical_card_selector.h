#pragma once
// The player's hand: its slots in their fixed order. Other parts of the match find a slot by
// the exact name of its object and add uses to it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/consumables/card_on_hand.h"

namespace engine {
class RectTransform;
}

namespace game {

class VerticalCardSelector : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "VerticalCardSelector";
  std::vector<engine::Ref<engine::RectTransform>> cards;
  // Allows hold-to-open; the reward selection clears it while its panel is open.
  bool isEnable = false;

  void Start() override { isEnable = true; }

  // The live slots, shown or hidden, in list order, whose object name passes `keep`.
  std::vector<CardOnHand*> SlotsWhere(const std::function<bool(const std::string&)>& keep) const;
};

}  // namespace game

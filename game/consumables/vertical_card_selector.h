#pragma once
// The player's hand: its slots in their fixed order. At rest the shown slots sit dimmed in a
// small fan; holding a finger on the hand opens them into a column, sliding picks the slot
// nearest the finger and lifting plays it. Other parts of the match find a slot by the exact
// name of its object and add uses to it; the settings screen chooses the side it pops to.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/consumables/card_on_hand.h"

namespace engine {
class Material;
class RectTransform;
}  // namespace engine

namespace engine::ui {
class Text;
}

namespace game {

class VerticalCardSelector : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "VerticalCardSelector";

  // Every slot, shown or hidden; this order is both the fan order and the column order.
  std::vector<engine::Ref<engine::RectTransform>> cards;
  // Shows the highlighted slot's name beside it, in the holder's frame.
  engine::Ref<engine::ui::Text> cardName;
  float arcRadius = 200.0f;
  float arcAngle = 30.0f;
  float holdToExpandTime = 0.3f;
  float spacingY = 150.0f;
  float selectScale = 1.2f;
  // Allows hold-to-open; the reward selection clears it while its panel is open.
  bool isEnable = false;
  // The highlighted slot pops to the right (towards the field when the hand is on the left).
  bool isPositionRight = false;
  // The resting scale of every slot.
  engine::Vec3 scale{0, 0, 0};

  void Start() override { isEnable = true; }

  // The live slots, shown or hidden, in list order, whose object name passes `keep`.
  std::vector<CardOnHand*> SlotsWhere(const std::function<bool(const std::string&)>& keep) const;
};

}  // namespace game

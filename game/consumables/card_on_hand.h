#pragma once
// One slot of the player's hand: which hand-card effect it plays and how many uses it holds.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Text;
}

namespace game {

class CardOnHand : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "CardOnHand";
  int index = 0;
  int quantity = 0;
  engine::Ref<engine::ui::Text> quantityUI;

  void IncreaseQuantity();

 private:
  void ShowQuantity();
};

}  // namespace game

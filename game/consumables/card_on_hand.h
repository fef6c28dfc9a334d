#pragma once
// One slot of the player's hand: which hand-card effect it plays and how many uses it holds.
// Its object's name is its identity: the hand shows it, and rewards and items find it by it.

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

  // A slot that comes into view joins the fan, dimmed like the rest.
  void OnEnable() override;
  void IncreaseQuantity();
  // Spends a use (never below none) and plays the effect, whatever the count was.
  void Execute();

 private:
  void ShowQuantity();
};

}  // namespace game

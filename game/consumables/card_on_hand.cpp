#include "game/consumables/card_on_hand.h"

#include <string>

#include "engine/data/register.h"
#include "engine/ui/text.h"

namespace game {

void CardOnHand::IncreaseQuantity() {
  ++quantity;
  ShowQuantity();
}

void CardOnHand::ShowQuantity() {
  if (engine::ui::Text* label = quantityUI.Get()) label->SetText(std::to_string(quantity));
}

ENGINE_REGISTER(CardOnHand) {
  engine::RegisterComponent<CardOnHand>("CardOnHand")
      .Field("index", &CardOnHand::index)
      .Field("quantity", &CardOnHand::quantity)
      .Field("quantityUI", &CardOnHand::quantityUI)
      .Method("IncreaseQuantity", &CardOnHand::IncreaseQuantity);
}

}  // namespace game

/*
 * Counts the uses of one hand slot and passes its effect index on to ItemEffectsManager. Both
 * changes to the count end in ShowQuantity, which keeps the label in step.
 */
#include "game/consumables/card_on_hand.h"

#include <algorithm>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/item_effects_manager.h"

namespace game {

void CardOnHand::OnEnable() {
  if (VerticalCardSelector* hand = GetComponentInParent<VerticalCardSelector>()) hand->LayoutArc();
  // Matches kRestAlpha in vertical_card_selector.cpp; change both together.
  if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->alpha = 0.5f;
}

void CardOnHand::IncreaseQuantity() {
  ++quantity;
  ShowQuantity();
}

void CardOnHand::Execute() {
  // The count stops at 0: from 1 it goes to 0, and from 0 it stays there. Hiding an empty slot is
  // left to the hand, after its animation.
  quantity = std::max(quantity - 1, 0);
  ShowQuantity();
  engine::Required(engine::FindFirst<ItemEffectsManager>()).ExecuteEffectOnIndex(index);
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

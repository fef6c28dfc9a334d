#include "game/teks/teks_card_effect_so.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "game/consumables/card_on_hand.h"
#include "game/consumables/vertical_card_selector.h"

namespace game {

HandGrant GrantHandCard(std::string_view slotName) {
  VerticalCardSelector* hand = engine::FindFirst<VerticalCardSelector>();
  if (hand == nullptr) return HandGrant::NoHand;
  // Hidden slots count too: a granted use is what shows a slot in the first place.
  std::vector<CardOnHand*> named = hand->SlotsWhere([&](const std::string& name) { return name == slotName; });
  if (named.empty()) return HandGrant::NoSlot;
  named.front()->gameObject().SetActive(true);
  named.front()->IncreaseQuantity();
  return HandGrant::Granted;
}

ENGINE_REGISTER(TeksCardEffectSO) { engine::RegisterAsset<TeksCardEffectSO>("TeksCardEffectSO"); }

}  // namespace game

#include "game/consumables/vertical_card_selector.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "engine/ui/text.h"

namespace game {

std::vector<CardOnHand*> VerticalCardSelector::SlotsWhere(const std::function<bool(const std::string&)>& keep) const {
  std::vector<CardOnHand*> out;
  for (const engine::Ref<engine::RectTransform>& card : cards) {
    engine::RectTransform* rect = card.Get();
    if (rect == nullptr || !keep(rect->gameObject().name())) continue;
    if (CardOnHand* slot = rect->GetComponent<CardOnHand>()) out.push_back(slot);
  }
  return out;
}

ENGINE_REGISTER(VerticalCardSelector) {
  engine::RegisterComponent<VerticalCardSelector>("VerticalCardSelector")
      .Field("cards", &VerticalCardSelector::cards)
      .Field("cardName", &VerticalCardSelector::cardName)
      .Field("arcRadius", &VerticalCardSelector::arcRadius)
      .Field("arcAngle", &VerticalCardSelector::arcAngle)
      .Field("holdToExpandTime", &VerticalCardSelector::holdToExpandTime)
      .Field("spacingY", &VerticalCardSelector::spacingY)
      .Field("selectScale", &VerticalCardSelector::selectScale)
      .Field("isEnable", &VerticalCardSelector::isEnable)
      .Field("isPositionRight", &VerticalCardSelector::isPositionRight)
      .Field("scale", &VerticalCardSelector::scale);
}

}  // namespace game

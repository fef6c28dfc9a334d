/*
 * Registers the shop item asset and its currency enum for the data files, and supplies the
 * currency word for price labels.
 */
#include "game/shop/shop_item_so.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite.h"

namespace game {

// Every value other than Cash reads as Coins.
const char* CurrencyName(CurrencyType type) { return type == CurrencyType::Cash ? "Cash" : "Coins"; }

ENGINE_REGISTER(ShopItemSO) {
  // These numbers must stay equal to the enumerators' values in CurrencyType.
  engine::RegisterEnum<CurrencyType>("CurrencyType", {{"Coins", 0}, {"Cash", 1}});
  engine::RegisterAsset<ShopItemSO>("ShopItemSO")
      .Field("id", &ShopItemSO::id)
      .Field("itemName", &ShopItemSO::itemName)
      .Field("description", &ShopItemSO::description)
      .Field("price", &ShopItemSO::price)
      .Field("sprite", &ShopItemSO::sprite)
      .Field("hitEffect", &ShopItemSO::hitEffect)
      .Field("currencyType", &ShopItemSO::currencyType);
}

}  // namespace game

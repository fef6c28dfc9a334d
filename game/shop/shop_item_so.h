#pragma once
// One slipper skin (or shop item), authored as a data asset under assets/data/shop/. Nothing
// in the game writes these fields: the same asset is shared by the wallet's lists, the shop
// rows, the inventory and every slipper thrown while it is equipped.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/object.h"
#include "game/shop/currency_type.h"

namespace engine {
class SceneObject;
class Sprite;
}  // namespace engine

namespace game {

class ShopItemSO : public engine::Asset {
 public:
  static constexpr std::string_view kTypeName = "ShopItemSO";

  // Ownership and equip key: "purchased_" + id, and the value of "equipped_tsinelas_id".
  std::string id;
  std::string itemName;
  std::string description;
  int price = 0;
  std::shared_ptr<engine::Sprite> sprite;
  // Spawned where a slipper wearing this skin strikes the can; may be empty.
  engine::Ref<engine::SceneObject> hitEffect;
  CurrencyType currencyType = CurrencyType::Coins;
};

}  // namespace game

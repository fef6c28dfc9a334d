/*
 * Builds the shop's rows by cloning one template per entry of itemsForSale, in list order, and
 * handing each clone its item to display.
 */
#include "game/shop/shop_menu.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/shop/shop_item_so.h"
#include "game/shop/shop_item_ui.h"

namespace game {

// Adds rows without clearing earlier ones, so a second call would list the items twice. An empty
// list builds nothing.
void ShopMenu::LoadProducts() {
  const engine::SceneObject& rowTemplate = *itemPrefab;
  engine::SceneObject& parent = itemTransform->gameObject();
  for (const std::shared_ptr<ShopItemSO>& item : itemsForSale) {
    engine::SceneObject* row = engine::Instantiate(rowTemplate, &parent);
    engine::Required(row->GetComponent<ShopItemUI>()).Setup(item);
  }
}

ENGINE_REGISTER(ShopMenu) {
  engine::RegisterComponent<ShopMenu>("ShopMenu")
      .Field("itemPrefab", &ShopMenu::itemPrefab)
      .Field("itemTransform", &ShopMenu::itemTransform)
      .Field("buyItem", &ShopMenu::buyItem)
      .Field("itemsForSale", &ShopMenu::itemsForSale);
}

}  // namespace game

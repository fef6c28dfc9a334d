/*
 * Fills a shop row from one item and sells that item on a click. Setup reads ownership from the
 * preferences and either locks the button or arms it; a successful purchase writes that same key
 * and runs Setup again, which flips the row to its owned look.
 */
#include "game/shop/shop_item_ui.h"

#include <string>

#include "engine/data/register.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shop/shop_item_so.h"
#include "game/shop/shop_system.h"

namespace game {

void ShopItemUI::Setup(const std::shared_ptr<ShopItemSO>& item) {
  currentItem = item;
  const ShopItemSO& skin = engine::Required(item.get());
  const std::string price = std::to_string(skin.price);
  nameText->SetText(skin.itemName);
  priceText->SetText(price + " " + CurrencyName(skin.currencyType));
  descriptionText->SetText(skin.description);
  iconImage->SetSprite(skin.sprite);

  engine::ui::Button& button = *buyButton;
  engine::ui::Text* caption = button.caption();
  if (engine::Prefs::GetInt(ShopSystem::PurchasedKey(skin.id), 0) == 1) {
    // Its click handlers stay: a button that takes no clicks never calls them.
    button.SetInteractable(false);
    if (caption) caption->SetText("Owned");
    return;
  }
  button.SetInteractable(true);
  // Names coins whatever the item's currencyType is, since SampleBuy takes coins; a Cash item
  // priced 50 shows "50 Cash" on its label and "50 coins" here.
  if (caption) caption->SetText(price + " coins");
  // Setup can run more than once on a row, and a leftover handler would make one click buy twice.
  // The new handler holds its own shared pointer to the item.
  button.onClick.RemoveAllListeners();
  button.onClick.AddListener(this, [this, item] { ShowConfirmationPopup(item); });
}

void ShopItemUI::ShowConfirmationPopup(const std::shared_ptr<ShopItemSO>& item) {
  ShopSystem& wallet = *ShopSystem::Instance();
  // On failure the wallet has said why; the row stays buyable.
  if (wallet.SampleBuy(item)) Setup(item);
}

ENGINE_REGISTER(ShopItemUI) {
  engine::RegisterComponent<ShopItemUI>("ShopItemUI")
      .Field("nameText", &ShopItemUI::nameText)
      .Field("priceText", &ShopItemUI::priceText)
      .Field("descriptionText", &ShopItemUI::descriptionText)
      .Field("iconImage", &ShopItemUI::iconImage)
      .Field("buyButton", &ShopItemUI::buyButton);
}

}  // namespace game

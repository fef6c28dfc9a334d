/*
 * Builds the equip screen from the wallet's skin lists and keeps one skin equipped. InitializeGame
 * sets the order: copy the lists, rebuild the owned skins and their buttons, then look up the
 * saved id. That lookup searches ownedItems alone, so it must follow the rebuild. A button click
 * ends in EquipTsinelas, the one place that writes the id to the preferences; falling back to the
 * default skin writes nothing.
 */
#include "game/shop/tsinelas_inventory.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/audio/sfx_handler.h"
#include "game/shop/shop_item_so.h"
#include "game/shop/shop_system.h"

namespace game {

namespace {

// The first image on the button itself or under it, skipping children switched off on their
// own. The list panel is usually closed while buttons are made, so the panel's own switch
// must not hide the button's picture.
engine::ui::Image* FirstImage(engine::SceneObject& object) {
  // The object's own image wins; otherwise the search goes depth first, finishing one child's
  // whole subtree before it tries the next child.
  if (auto* image = object.GetComponent<engine::ui::Image>()) return image;
  for (engine::SceneObject* child : object.children())
    if (child->IsActiveSelf())
      if (auto* image = FirstImage(*child)) return image;
  return nullptr;
}

}  // namespace

void TsinelasInventory::InitializeGame() {
  // Without a live wallet the lists already set on this component stay in use.
  if (ShopSystem* wallet = ShopSystem::Instance().Get()) {
    itemDictionary = wallet->itemDictionary;
    coinsTsinelasDictionary = wallet->coinsTsinelasDictionary;
  }
  LoadOwnedItems();
  LoadEquippedTsinelasFromData();
  // Needed when no skin is owned: the load step then leaves the equipped skin unset, and the
  // default is put on here.
  if (!equipedTsinelas) EquipDefaultTsinelas();
}

void TsinelasInventory::LoadOwnedItems() {
  // Switched off at once, so the old and the new list never show together for a frame before
  // the old buttons are gone at the frame's end.
  for (engine::SceneObject* old : std::vector<engine::SceneObject*>(tsinelasTransform->gameObject().children())) {
    old->SetActive(false);
    engine::Destroy(old);
  }
  // Collected in a local list and moved into ownedItems once both loops are done, so the member
  // keeps its old contents until the new list is complete.
  std::vector<std::shared_ptr<ShopItemSO>> owned;
  for (const std::shared_ptr<ShopItemSO>& item : itemDictionary) {
    // Skipped here because LoadDefaultTsinelas adds the default's button after both loops; listing
    // it here too would give it two.
    if (engine::Required(item.get()).id == kDefaultId) continue;
    owned.push_back(item);
    CreateTsinelasUI(item);
  }
  for (const std::shared_ptr<ShopItemSO>& item : coinsTsinelasDictionary) {
    const ShopItemSO& skin = engine::Required(item.get());
    // A key never written reads as 0, so a skin counts as bought only when exactly 1 is stored.
    if (engine::Prefs::GetInt(ShopSystem::PurchasedKey(skin.id), 0) == 1) {
      engine::Log::Info(skin.itemName + " is owned: bought with coins.");
      owned.push_back(item);
      CreateTsinelasUI(item);
    } else {
      engine::Log::Info(skin.itemName + " is NOT purchased.");
    }
  }
  ownedItems = std::move(owned);
  LoadDefaultTsinelas();
}

// Restores the saved skin if it is still owned. The default skin is left out of ownedItems, so a
// saved "obt" matches no fixed skin: it takes the warning path and ends at the default when other
// skins are owned.
void TsinelasInventory::LoadEquippedTsinelasFromData() {
  const std::string saved = engine::Prefs::GetString(kEquippedKey, "");
  if (!saved.empty()) {
    for (const std::shared_ptr<ShopItemSO>& item : ownedItems)
      if (item->id == saved) {
        EquipTsinelas(item);
        return;
      }
    engine::Log::Warning("Saved tsinelas ID '" + saved + "' not found or not owned.");
  }
  if (!ownedItems.empty()) EquipDefaultTsinelas();
}

void TsinelasInventory::EquipTsinelas(const std::shared_ptr<ShopItemSO>& item) {
  isOpenInventory = false;
  // The comparison is by pointer, not by id. Choosing the skin already worn only closes the panel,
  // with no sound and no write to the preferences.
  if (item == equipedTsinelas) {
    uiContainer->SetActive(false);
    return;
  }
  const ShopItemSO& skin = engine::Required(item.get());
  equipedTsinelas = item;
  equipTsinelasImage->SetSprite(skin.sprite);
  uiContainer->SetActive(false);
  engine::Log::Info("Equipped tsinelas: " + skin.name);
  SFXHandler::Instance->PlaySFX("UIclick", false);
  // This id is what LoadEquippedTsinelasFromData compares with the owned skins on the next load.
  engine::Prefs::SetString(kEquippedKey, skin.id);
  engine::Prefs::Save();
}

// Puts on the first fixed skin without touching the saved id, so a saved skin that is missing now
// can still be restored by a later load that finds it owned.
void TsinelasInventory::EquipDefaultTsinelas() {
  if (itemDictionary.empty()) {
    // Scene data without a default skin: better no skin (the slipper template's own look)
    // than reading past the end of the list.
    engine::Log::Error("TsinelasInventory: itemDictionary is empty, so there is no default tsinelas to equip");
    return;
  }
  equipedTsinelas = itemDictionary[0];
  equipTsinelasImage->SetSprite(engine::Required(equipedTsinelas.get()).sprite);
}

// Flips the flag and makes the panel follow it. EquipTsinelas clears the flag whenever it hides
// the panel, so the next call here opens it again instead of needing two presses.
void TsinelasInventory::ToggleEquipment() {
  isOpenInventory = !isOpenInventory;
  engine::Log::Info("ToggleEquipment called. isOpenInventory = " + engine::text::ToString(isOpenInventory));
  uiContainer->SetActive(isOpenInventory);
}

void TsinelasInventory::LoadDefaultTsinelas() {
  if (!itemDictionary.empty()) CreateTsinelasUI(itemDictionary[0]);
}

// Adds buttons to those already on the panel, the default first; LoadOwnedItems is the one that
// clears the old buttons, and it puts the default last.
void TsinelasInventory::LoadPrefabs() {
  LoadDefaultTsinelas();
  for (const std::shared_ptr<ShopItemSO>& item : ownedItems) CreateTsinelasUI(item);
}

void TsinelasInventory::OnInventoryOpened() {
  InitializeGame();
  LoadEquippedTsinelasFromData();
}

// Makes one button under the list panel. A prefab without an image still gives a clickable button,
// just without the skin's picture. The click handler holds its own shared pointer to the skin, so
// the skin stays alive when the lists are replaced.
void TsinelasInventory::CreateTsinelasUI(const std::shared_ptr<ShopItemSO>& item) {
  engine::SceneObject* button = engine::Instantiate(*tsinelasUiPrefab, &tsinelasTransform->gameObject());
  if (engine::ui::Image* image = FirstImage(*button))
    image->SetSprite(engine::Required(item.get()).sprite);
  else
    engine::Log::Warning("TsinelasInventory: no Image was found on the new tsinelas button or its children");
  if (auto* click = button->GetComponent<engine::ui::Button>())
    click->onClick.AddListener(this, [this, item] { EquipTsinelas(item); });
}

ENGINE_REGISTER(TsinelasInventory) {
  engine::RegisterComponent<TsinelasInventory>("TsinelasInventory")
      .Field("itemDictionary", &TsinelasInventory::itemDictionary)
      .Field("coinsTsinelasDictionary", &TsinelasInventory::coinsTsinelasDictionary)
      .Field("ownedItems", &TsinelasInventory::ownedItems)
      .Field("isOpenInventory", &TsinelasInventory::isOpenInventory)
      .Field("inventoryTransform", &TsinelasInventory::inventoryTransform)
      .Field("equipTsinelasImage", &TsinelasInventory::equipTsinelasImage)
      .Field("uiContainer", &TsinelasInventory::uiContainer)
      .Field("tsinelasUiPrefab", &TsinelasInventory::tsinelasUiPrefab)
      .Field("tsinelasTransform", &TsinelasInventory::tsinelasTransform)
      .Method("InitializeGame", &TsinelasInventory::InitializeGame)
      .Method("LoadOwnedItems", &TsinelasInventory::LoadOwnedItems)
      .Method("LoadEquippedTsinelasFromData", &TsinelasInventory::LoadEquippedTsinelasFromData)
      .Method("ToggleEquipment", &TsinelasInventory::ToggleEquipment)
      .Method("LoadDefaultTsinelas", &TsinelasInventory::LoadDefaultTsinelas)
      .Method("LoadPrefabs", &TsinelasInventory::LoadPrefabs);
}

}  // namespace game

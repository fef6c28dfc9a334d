#pragma once
// The slipper inventory: which skins the player owns, a button for each on the equip screen's
// list panel, and the one skin equipped, which every slipper thrown from then on wears. The
// equipped skin's id is kept under "equipped_tsinelas_id" and restored when the match starts.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
}

namespace game {

class ShopItemSO;

class TsinelasInventory : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "TsinelasInventory";
  static constexpr const char* kEquippedKey = "equipped_tsinelas_id";
  // A fixed skin with this id is never listed with the fixed skins: it is the default skin,
  // whose button comes last.
  static constexpr std::string_view kDefaultId = "obt";

  // Taken from the live wallet when there is one; [0] is the default skin.
  std::vector<std::shared_ptr<ShopItemSO>> itemDictionary;
  std::vector<std::shared_ptr<ShopItemSO>> coinsTsinelasDictionary;
  std::vector<std::shared_ptr<ShopItemSO>> ownedItems;
  bool isOpenInventory = false;
  engine::Ref<engine::Transform> inventoryTransform;
  engine::Ref<engine::ui::Image> equipTsinelasImage;
  engine::Ref<engine::SceneObject> uiContainer;  // the list panel
  engine::Ref<engine::SceneObject> tsinelasUiPrefab;
  engine::Ref<engine::Transform> tsinelasTransform;  // the buttons' parent
  std::shared_ptr<ShopItemSO> equipedTsinelas;

  void InitializeGame();
  void LoadOwnedItems();
  void LoadEquippedTsinelasFromData();
  void EquipTsinelas(const std::shared_ptr<ShopItemSO>& item);
  void ToggleEquipment();
  void LoadDefaultTsinelas();
  void LoadPrefabs();

  void Start() override { InitializeGame(); }

 private:
  void OnInventoryOpened();
  void EquipDefaultTsinelas();
  void CreateTsinelasUI(const std::shared_ptr<ShopItemSO>& item);
};

}  // namespace game

#pragma once
// The coin shop screen: one row per skin for sale, built once when the screen starts.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class ShopItemSO;

class ShopMenu : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ShopMenu";

  engine::Ref<engine::SceneObject> itemPrefab;  // a row, with a ShopItemUI on its root
  engine::Ref<engine::Transform> itemTransform;  // the rows' parent
  engine::Ref<engine::SceneObject> buyItem;
  std::vector<std::shared_ptr<ShopItemSO>> itemsForSale;

  void LoadProducts();

  void Start() override { LoadProducts(); }
};

}  // namespace game

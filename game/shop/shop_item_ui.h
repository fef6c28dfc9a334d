#pragma once
// One row of the coin shop: the skin's name, price, description and picture, and a buy button
// that turns into "Owned" once the skin is bought.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class ShopItemSO;

class ShopItemUI : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ShopItemUI";

  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> priceText;
  engine::Ref<engine::ui::Text> descriptionText;
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Button> buyButton;

  void Setup(const std::shared_ptr<ShopItemSO>& item);
  // The buy button's click. It asks nothing: the purchase happens at once.
  void ShowConfirmationPopup(const std::shared_ptr<ShopItemSO>& item);

  const std::shared_ptr<ShopItemSO>& shownItem() const { return currentItem; }

 private:
  std::shared_ptr<ShopItemSO> currentItem;
};

}  // namespace game

#pragma once
// The coin wallet: the coin and cash balances in the preference store, their two labels, the
// purchase of slipper skins, and the skin lists the inventory equips from. One for the whole
// run: the first wallet survives scene loads and later copies remove themselves, so its lists
// and its labels (kept under it for that reason) stay the ones in use.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace game {

class ShopItemSO;

class ShopSystem : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "ShopSystem";
  static constexpr const char* CoinsKey = "Coins";
  static constexpr const char* CashKey = "Cash";
  static constexpr std::string_view kPurchasedPrefix = "purchased_";

  // Set when the first wallet wakes, never cleared: a destroyed wallet reads as absent.
  static const engine::Ref<ShopSystem>& Instance() { return instance_; }

  // [0] is the default skin; the rest are owned by every player.
  std::vector<std::shared_ptr<ShopItemSO>> itemDictionary;
  // Sold for coins; owned once "purchased_" + id holds 1.
  std::vector<std::shared_ptr<ShopItemSO>> coinsTsinelasDictionary;
  engine::Ref<engine::ui::Text> coinsUi;
  engine::Ref<engine::ui::Text> cashUi;
  engine::Ref<engine::SceneObject> shopUI;

  // Credits coins, saves, and counts them in the running match's tally when there is one.
  void AddCoins(int amount);
  void BuyCoins(int amount) { AddCoins(amount); }
  bool BuyWithCoins(int cost);
  // The shop's purchase: pays the price in coins and marks the skin owned.
  bool SampleBuy(const std::shared_ptr<ShopItemSO>& item);
  int GetCoins() const { return coins; }
  int GetCash() const { return cash; }

  // Developer operations: nothing in the game calls them.
  void AddCash(int amount);
  bool BuyWithCash(int cost);
  static void UnownItems(const std::vector<std::string>& itemIds);

  static std::string PurchasedKey(const std::string& id) { return std::string(kPurchasedPrefix) + id; }

  void Wake() override;
  void Update() override;

 private:
  // Takes the cost from the balance in memory only; the caller saves.
  bool PayCoins(int cost);
  void Save();
  void Load();

  static inline engine::Ref<ShopSystem> instance_;
  int coins = 0;
  int cash = 0;
};

}  // namespace game

/*
 * Holds the coin and cash balances, sells items for coins, and keeps balances and ownership in the
 * preferences. A balance is changed in memory first; Save then writes both balances and calls
 * Load, which reads them back and refreshes the labels. PayCoins changes memory only, so its
 * callers must save. Ownership is a separate key per item, set by SampleBuy and deleted by
 * UnownItems.
 */
#include "game/shop/shop_system.h"

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/objects/game_state_manager.h"
#include "game/shop/shop_item_so.h"
#include "game/tools/single_instance.h"

namespace game {

void ShopSystem::Wake() {
  // An instance that fails the claim stops here, before it is kept across loads or touches the
  // labels.
  if (!ClaimSingleInstance(instance_, *this)) return;
  engine::KeepAcrossLoads(gameObject());
  Load();
}

void ShopSystem::Update() {
  // The developers' reload key; a player typing an R into a text field means a letter.
  if (engine::Input::GetKeyDown(engine::KeyCode::R) && !engine::ui::InputField::IsAnyFieldFocused())
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
}

void ShopSystem::AddCoins(int amount) {
  coins += amount;
  Save();
  // The hub is told after the coins are saved, and may be absent, in which case the coins still
  // count.
  if (GameStateManager* hub = GameStateManager::instance.Get()) hub->OnCoinsIncreased(amount);
}

bool ShopSystem::PayCoins(int cost) {
  // A cost equal to the balance is accepted: 50 coins pay a price of 50 and leave 0. A refusal
  // leaves the balance untouched.
  if (coins < cost) {
    engine::Log::Info("Not enough coins!");
    return false;
  }
  coins -= cost;
  return true;
}

// Takes the payment alone; unlike SampleBuy, it records no ownership.
bool ShopSystem::BuyWithCoins(int cost) {
  if (!PayCoins(cost)) return false;
  Save();
  return true;
}

bool ShopSystem::SampleBuy(const std::shared_ptr<ShopItemSO>& item) {
  const ShopItemSO& bought = engine::Required(item.get());
  // Payment comes first, so a refused purchase leaves no ownership key behind.
  if (!PayCoins(bought.price)) return false;
  engine::Log::Info("BOUGHT ITEM " + bought.name + " for " + std::to_string(bought.price));
  engine::Prefs::SetInt(PurchasedKey(bought.id), 1);
  // One save for the payment and the ownership: a kill can never keep one without the other.
  Save();
  return true;
}

void ShopSystem::AddCash(int amount) {
  cash += amount;
  Save();
}

bool ShopSystem::BuyWithCash(int cost) {
  const bool enough = cash >= cost;
  if (enough) {
    cash -= cost;
  } else {
    engine::Log::Info("Not enough cash!");
    cash += 10000;
  }
  Save();
  return enough;
}

void ShopSystem::UnownItems(const std::vector<std::string>& itemIds) {
  // Shop rows read a missing key as 0, so a deleted one makes the item buyable again when its row
  // is next set up. No coins are given back.
  for (const std::string& id : itemIds) engine::Prefs::DeleteKey(PurchasedKey(id));
  engine::Prefs::Save();
  engine::Log::Info("Selected items have been reset to unowned.");
}

void ShopSystem::Save() {
  engine::Prefs::SetInt(CoinsKey, coins);
  engine::Prefs::SetInt(CashKey, cash);
  engine::Prefs::Save();
  Load();
}

void ShopSystem::Load() {
  // A missing key reads as 0, so a first run starts with empty balances.
  coins = engine::Prefs::GetInt(CoinsKey, 0);
  cash = engine::Prefs::GetInt(CashKey, 0);
  // Labels of a scene that has been unloaded read as absent and are left alone.
  if (engine::ui::Text* label = coinsUi.Get()) label->SetText("COINS: " + std::to_string(coins));
  if (engine::ui::Text* label = cashUi.Get()) label->SetText("CASH: " + std::to_string(cash));
}

ENGINE_REGISTER(ShopSystem) {
  engine::RegisterComponent<ShopSystem>("ShopSystem")
      .Field("itemDictionary", &ShopSystem::itemDictionary)
      .Field("coinsTsinelasDictionary", &ShopSystem::coinsTsinelasDictionary)
      .Field("coinsUi", &ShopSystem::coinsUi)
      .Field("cashUi", &ShopSystem::cashUi)
      .Field("shopUI", &ShopSystem::shopUI)
      .Method("AddCoins", &ShopSystem::AddCoins)
      .Method("BuyCoins", &ShopSystem::BuyCoins)
      .Method("AddCash", &ShopSystem::AddCash);
}

}  // namespace game

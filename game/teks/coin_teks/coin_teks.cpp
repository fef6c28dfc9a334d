/*
 * Adds the card's amount to the wallet and logs it, so an amount of 5 prints "COINS +5"; with no
 * wallet neither happens.
 */
#include "game/teks/coin_teks/coin_teks.h"

#include <string>

#include "engine/core/log.h"
#include "engine/data/register.h"
#include "game/shop/shop_system.h"

namespace game {

void CoinTeks::Execute(engine::SceneObject* /*target*/, int amount) {
  ShopSystem* wallet = ShopSystem::Instance().Get();
  if (wallet == nullptr) return;
  wallet->AddCoins(amount);
  engine::Log::Info("COINS +" + std::to_string(amount));
}

ENGINE_REGISTER(CoinTeks) { engine::RegisterAsset<CoinTeks>("CoinTeks").Base<TeksCardEffectSO>(); }

}  // namespace game

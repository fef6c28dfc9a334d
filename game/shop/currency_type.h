#pragma once
// The currency a shop row names in its price label. Only the word differs: every purchase is
// paid in coins.

namespace game {

enum class CurrencyType { Coins = 0, Cash = 1 };

// "Coins" or "Cash", as the price label spells it.
const char* CurrencyName(CurrencyType type);

}  // namespace game

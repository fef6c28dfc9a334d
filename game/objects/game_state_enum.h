#pragma once

#include <string_view>

namespace game {

// The match state. The member names are also what the debug label shows.
enum class GameStateEnum { Throwing = 0, Vulnerable = 1, Eviction = 2 };

constexpr std::string_view ToString(GameStateEnum s) {
  switch (s) {
    case GameStateEnum::Throwing: return "Throwing";
    case GameStateEnum::Vulnerable: return "Vulnerable";
    case GameStateEnum::Eviction: return "Eviction";
  }
  return "Throwing";
}

}  // namespace game

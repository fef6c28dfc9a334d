#pragma once
// The "loading" screen: a plain panel (a touch-blocking veil while the cloud answers).

#include "game/tools/panel.h"

namespace game {

class LoadingMenu : public Panel {
 public:
  static constexpr std::string_view kTypeName = "LoadingMenu";
};

}  // namespace game

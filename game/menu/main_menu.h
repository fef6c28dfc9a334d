#pragma once
// The bar under the logo once signed in ("main"): who is signed in, the leaderboard, log out.

#include "engine/core/object.h"
#include "game/tools/panel.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class MainMenu : public Panel {
 public:
  static constexpr std::string_view kTypeName = "MainMenu";

  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Button> logoutButton;
  engine::Ref<engine::ui::Button> leaderboardsButton;

  void Initialize() override;
  void Open() override;
  void UpdatePlayerNameUI();
  void SignOut();
  // Opens the board over this menu, which stays open beneath it.
  void Leaderboards();
};

}  // namespace game

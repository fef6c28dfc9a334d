/*
 * Connects the menu's two buttons, refreshes the player's name at each opening and passes the
 * clicks on: logging out goes to the menu controller, the leaderboard to the panel registry.
 */
#include "game/menu/main_menu.h"

#include "engine/cloud/authentication.h"
#include "engine/data/register.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menu/menu_manager.h"
#include "game/tools/panel_manager.h"

namespace game {

void MainMenu::Initialize() {
  // A repeated call stops here, so the buttons do not get their listeners a second time.
  if (IsInitialized()) return;
  logoutButton->onClick.AddListener(this, &MainMenu::SignOut);
  leaderboardsButton->onClick.AddListener(this, &MainMenu::Leaderboards);
  Panel::Initialize();
}

void MainMenu::Open() {
  // Read again at each opening, as another player may have signed in since the last one.
  UpdatePlayerNameUI();
  Panel::Open();
}

void MainMenu::UpdatePlayerNameUI() { nameText->SetText(engine::cloud::Authentication::Instance().PlayerName()); }

void MainMenu::SignOut() {
  if (MenuManager* m = MenuManager::Singleton()) m->SignOut();
}

void MainMenu::Leaderboards() { PanelManager::Open("leaderboards"); }

ENGINE_REGISTER(MainMenu) {
  engine::RegisterComponent<MainMenu>("MainMenu")
      .Base<Panel>()
      .Field("nameText", &MainMenu::nameText)
      .Field("logoutButton", &MainMenu::logoutButton)
      .Field("leaderboardsButton", &MainMenu::leaderboardsButton)
      .Method("SignOut", &MainMenu::SignOut)
      .Method("Leaderboards", &MainMenu::Leaderboards);
}

}  // namespace game

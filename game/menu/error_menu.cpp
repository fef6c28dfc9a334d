/*
 * Shows a message and keeps, in action, what its button should do. The caller sets action while
 * opening the box, and ButtonAction reads it on the click.
 */
#include "game/menu/error_menu.h"

#include "engine/data/register.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menu/menu_manager.h"
#include "game/tools/panel_manager.h"

namespace game {

void ErrorMenu::Initialize() {
  if (IsInitialized()) return;
  actionButton->onClick.AddListener(this, &ErrorMenu::ButtonAction);
  Panel::Initialize();
}

void ErrorMenu::Open() {
  action = Action::None;
  Panel::Open();
}

void ErrorMenu::Open(Action newAction, const std::string& error, const std::string& button) {
  // Must come before action is set, because the plain Open resets it to None.
  Open();
  action = newAction;
  if (!error.empty()) errorText->SetText(error);
  if (!button.empty()) buttonText->SetText(button);
}

void ErrorMenu::ButtonAction() {
  // Closing comes first, so an action that brings this box up again is not undone by a late Close.
  Close();
  switch (action) {
    case Action::None:
      break;
    case Action::StartService:
      if (MenuManager* m = MenuManager::Singleton()) m->StartClientService();
      break;
    case Action::SignIn:
      if (MenuManager* m = MenuManager::Singleton()) m->SignInAnonymouslyAsync();
      break;
    case Action::OpenAuthMenu:
      // In the other order, CloseAll would take the new "auth" panel down too.
      PanelManager::CloseAll();
      PanelManager::Open("auth");
      break;
  }
}

ENGINE_REGISTER(ErrorMenu) {
  // These numbers repeat the enum in the header; a new action needs a pair here and a case in
  // ButtonAction.
  engine::RegisterEnum<ErrorMenu::Action>(
      "ErrorMenu.Action", {{"None", 0}, {"StartService", 1}, {"SignIn", 2}, {"OpenAuthMenu", 3}});
  engine::RegisterComponent<ErrorMenu>("ErrorMenu")
      .Base<Panel>()
      .Field("errorText", &ErrorMenu::errorText)
      .Field("buttonText", &ErrorMenu::buttonText)
      .Field("actionButton", &ErrorMenu::actionButton)
      .Field("action", &ErrorMenu::action)
      .Method("ButtonAction", &ErrorMenu::ButtonAction);
}

}  // namespace game

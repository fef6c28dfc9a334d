#pragma once
// The sign-in controller: starts the cloud services whenever its scene loads and brings the
// player to the main menu signed in (silently from the device's cached token, as a guest, or
// with a user name and password), signs new accounts up and signs out. Its screens are the
// panels "loading", "auth", "error" and "main", reached through the registry only.
//
// Every flow starts and returns at once; the work is a member coroutine, so a reload drops
// it. Flows may overlap and the last screen change wins. While a controller lives, every
// signed-in notification (also the match's own anonymous sign-in) runs the confirmation that
// ends on the main menu; after a reload only the new controller's handlers run.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/task.h"
#include "game/menu/error_menu.h"

namespace game {

class MenuManager : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "MenuManager";

  // The live controller, or the first one on a switched-on object; never makes one.
  static MenuManager* Singleton();

  void StartClientService();
  void SignInAnonymouslyAsync();
  void SignInWithUsernameAndPasswordAsync(const std::string& username, const std::string& password);
  void SignUpWithUsernameAndPasswordAsync(const std::string& username, const std::string& password);
  void SignOut();

  bool IsEventsInitialized() const { return eventsInitialized; }

  void Wake() override;
  void OnDestroy() override;

 private:
  void SetupEvents();
  void SignInConfirmAsync();
  void OnSignedOut();
  void ShowError(ErrorMenu::Action action, const std::string& error, const std::string& button);

  engine::Task<void> StartClientServiceTask();
  engine::Task<void> SignInAnonymouslyTask();
  // A sign-in or sign-up with a user name and password: `refusal` is the text for an
  // authentication error.
  engine::Task<void> CredentialsTask(std::function<engine::Task<void>()> call, std::string refusal);
  engine::Task<void> SignInConfirmTask();

  bool initialized = false;
  bool eventsInitialized = false;

  static inline engine::Ref<MenuManager> singleton;
};

}  // namespace game

#include "game/menu/menu_manager.h"

#include <exception>
#include <functional>
#include <utility>

#include "engine/cloud/authentication.h"
#include "engine/cloud/cloud_error.h"
#include "engine/cloud/core.h"
#include "engine/core/log.h"
#include "engine/data/register.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "game/tools/panel_manager.h"

namespace game {

namespace cloud = engine::cloud;
using Action = ErrorMenu::Action;

namespace {
constexpr const char* kNetworkError = "Failed to connect to the network.";
}

MenuManager* MenuManager::Singleton() {
  if (!singleton) singleton = engine::FindFirst<MenuManager>();
  if (MenuManager* m = singleton.Get()) {
    m->initialized = true;
    return m;
  }
  return nullptr;
}

void MenuManager::Wake() {
  // Frames keep going while the game is not in focus.
  engine::Display::SetRunInBackground(true);
  StartClientService();
}

void MenuManager::OnDestroy() {
  if (singleton == this) singleton = nullptr;
  if (!eventsInitialized) return;
  // Left on whichever authentication service is current now, not one remembered at joining:
  // the process's services can be replaced (a test's fresh services, say), and an event of
  // replaced ones is gone.
  auto& auth = cloud::Authentication::Instance();
  auth.SignedIn.Unsubscribe(this, &MenuManager::SignInConfirmAsync);
  auth.SignedOut.Unsubscribe(this, &MenuManager::OnSignedOut);
  auth.Expired.Unsubscribe(this, &MenuManager::SignInAnonymouslyAsync);
}

void MenuManager::StartClientService() {
  engine::RunAsync(*this, [this] { return StartClientServiceTask(); });
}

void MenuManager::SignInAnonymouslyAsync() {
  engine::RunAsync(*this, [this] { return SignInAnonymouslyTask(); });
}

void MenuManager::SignInWithUsernameAndPasswordAsync(const std::string& username, const std::string& password) {
  engine::RunAsync(*this, [=, this] {
    return CredentialsTask(
        [=] { return cloud::Authentication::Instance().SignInWithUsernamePasswordAsync(username, password); },
        "Username or password is wrong.");
  });
}

void MenuManager::SignUpWithUsernameAndPasswordAsync(const std::string& username, const std::string& password) {
  engine::RunAsync(*this, [=, this] {
    return CredentialsTask(
        [=] { return cloud::Authentication::Instance().SignUpWithUsernamePasswordAsync(username, password); },
        "Failed to sign you up.");
  });
}

void MenuManager::SignInConfirmAsync() {
  engine::RunAsync(*this, [this] { return SignInConfirmTask(); });
}

engine::Task<void> MenuManager::StartClientServiceTask() {
  PanelManager::CloseAll();
  PanelManager::Open("loading");
  try {
    cloud::Core& core = cloud::Core::Instance();
    // Also while an initialisation runs: asking again joins it.
    if (core.State() != cloud::ServicesState::Initialized) co_await core.Initialize();
    if (!eventsInitialized) SetupEvents();
    if (cloud::Authentication::Instance().SessionTokenExists()) {
      SignInAnonymouslyAsync();
    } else {
      // Over the loading veil, which stays open beneath.
      PanelManager::Open("auth");
    }
  } catch (...) {
    ShowError(Action::StartService, kNetworkError, "Retry");
  }
}

void MenuManager::SetupEvents() {
  eventsInitialized = true;
  auto& auth = cloud::Authentication::Instance();
  auth.SignedIn.Subscribe(this, &MenuManager::SignInConfirmAsync);
  auth.SignedOut.Subscribe(this, &MenuManager::OnSignedOut);
  auth.Expired.Subscribe(this, &MenuManager::SignInAnonymouslyAsync);
}

void MenuManager::OnSignedOut() {
  PanelManager::CloseAll();
  PanelManager::Open("auth");
}

// Success ends each sign-in flow: the signed-in notification carries on to the main menu.
// A failure that is neither an authentication error nor a request failure is not caught:
// the flow ends with the veil up and the platform logs it.
engine::Task<void> MenuManager::SignInAnonymouslyTask() {
  PanelManager::Open("loading");
  try {
    co_await cloud::Authentication::Instance().SignInAnonymouslyAsync();
  } catch (const cloud::AuthenticationError&) {
    ShowError(Action::OpenAuthMenu, "Failed to sign in.", "OK");
  } catch (const cloud::RequestFailed&) {
    ShowError(Action::SignIn, kNetworkError, "Retry");
  }
}

engine::Task<void> MenuManager::CredentialsTask(std::function<engine::Task<void>()> call, std::string refusal) {
  PanelManager::Open("loading");
  try {
    co_await call();
  } catch (const cloud::AuthenticationError&) {
    ShowError(Action::OpenAuthMenu, refusal, "OK");
  } catch (const cloud::RequestFailed&) {
    ShowError(Action::OpenAuthMenu, kNetworkError, "OK");
  }
}

engine::Task<void> MenuManager::SignInConfirmTask() {
  std::string failure;
  try {
    auto& auth = cloud::Authentication::Instance();
    if (auth.PlayerName().empty()) co_await auth.UpdatePlayerNameAsync("Player");
    PanelManager::CloseAll();
    PanelManager::Open("main");
    co_return;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown failure";
  }
  // Not swallowed: the veil blocks every touch, so it must not stay up over a failure.
  engine::Log::Error("MenuManager: confirming the sign-in failed: " + failure);
  PanelManager::Close("loading");
}

void MenuManager::SignOut() {
  cloud::Authentication::Instance().SignOut(false);
  PanelManager::CloseAll();
  PanelManager::Open("auth");
}

void MenuManager::ShowError(Action action, const std::string& error, const std::string& button) {
  PanelManager::Close("loading");
  if (auto* box = dynamic_cast<ErrorMenu*>(PanelManager::GetSingleton("error"))) box->Open(action, error, button);
}

ENGINE_REGISTER(MenuManager) {
  engine::RegisterComponent<MenuManager>("MenuManager")
      .Method("StartClientService", &MenuManager::StartClientService)
      .Method("SignInAnonymouslyAsync", &MenuManager::SignInAnonymouslyAsync)
      .Method("SignOut", &MenuManager::SignOut);
}

}  // namespace game

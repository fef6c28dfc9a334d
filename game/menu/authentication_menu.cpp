/*
 * Connects the sign-in form to MenuManager, which takes the actual requests. Each button reads the
 * fields at the moment of the click, and sign-up adds a password test whose failure ends in the
 * error box instead of a request.
 */
#include "game/menu/authentication_menu.h"

#include "engine/cloud/credentials.h"
#include "engine/data/register.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "game/menu/error_menu.h"
#include "game/menu/menu_manager.h"
#include "game/tools/panel_manager.h"

namespace game {

void AuthenticationMenu::Initialize() {
  // Without this guard a second call would add each listener again, and one click would send its
  // request twice.
  if (IsInitialized()) return;
  anonymousButton->onClick.AddListener(this, &AuthenticationMenu::AnonymousSignIn);
  signinButton->onClick.AddListener(this, &AuthenticationMenu::SignIn);
  signupButton->onClick.AddListener(this, &AuthenticationMenu::SignUp);
  Panel::Initialize();
}

void AuthenticationMenu::Open() {
  // Emptied before the panel opens, so a name or password typed on an earlier visit does not
  // reappear.
  usernameInput->SetText("");
  passwordInput->SetText("");
  Panel::Open();
}

void AuthenticationMenu::AnonymousSignIn() {
  if (MenuManager* m = MenuManager::Singleton()) m->SignInAnonymouslyAsync();
}

// Only emptiness is tested here; the password rule applies to sign-up alone. A name typed as " ann
// " is sent as "ann", and one made of spaces counts as empty.
void AuthenticationMenu::SignIn() {
  std::string username = engine::cloud::TrimWhiteSpace(usernameInput->text());
  std::string password = engine::cloud::TrimWhiteSpace(passwordInput->text());
  if (username.empty() || password.empty()) return;
  if (MenuManager* m = MenuManager::Singleton()) m->SignInWithUsernameAndPasswordAsync(username, password);
}

void AuthenticationMenu::SignUp() {
  std::string username = engine::cloud::TrimWhiteSpace(usernameInput->text());
  std::string password = engine::cloud::TrimWhiteSpace(passwordInput->text());
  if (username.empty() || password.empty()) return;
  if (IsPasswordValid(password)) {
    if (MenuManager* m = MenuManager::Singleton()) m->SignUpWithUsernameAndPasswordAsync(username, password);
    return;
  }
  // Straight to the box, without the loading veil: nothing was sent.
  if (auto* box = dynamic_cast<ErrorMenu*>(PanelManager::GetSingleton("error")))
    box->Open(ErrorMenu::Action::None, std::string(kPasswordRule), "OK");
}

// The test lives in the cloud credentials code, while kPasswordRule is separate text; a change to
// one has to be repeated in the other by hand.
bool AuthenticationMenu::IsPasswordValid(std::string_view password) { return engine::cloud::IsPasswordValid(password); }

ENGINE_REGISTER(AuthenticationMenu) {
  engine::RegisterComponent<AuthenticationMenu>("AuthenticationMenu")
      .Base<Panel>()
      .Field("usernameInput", &AuthenticationMenu::usernameInput)
      .Field("passwordInput", &AuthenticationMenu::passwordInput)
      .Field("signinButton", &AuthenticationMenu::signinButton)
      .Field("signupButton", &AuthenticationMenu::signupButton)
      .Field("anonymousButton", &AuthenticationMenu::anonymousButton)
      .Method("AnonymousSignIn", &AuthenticationMenu::AnonymousSignIn)
      .Method("SignIn", &AuthenticationMenu::SignIn)
      .Method("SignUp", &AuthenticationMenu::SignUp);
}

}  // namespace game

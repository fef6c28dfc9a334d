#pragma once
// The sign-in screen ("auth"): user name and password, sign in, sign up, or play as a guest.
// Both texts are trimmed before they are tested and sent; an empty one does nothing.

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "game/tools/panel.h"

namespace engine::ui {
class Button;
class InputField;
}  // namespace engine::ui

namespace game {

class AuthenticationMenu : public Panel {
 public:
  static constexpr std::string_view kTypeName = "AuthenticationMenu";

  static constexpr std::string_view kPasswordRule =
      "Password does not match requirements. Insert at least 1 uppercase, 1 lowercase, 1 digit and 1 symbol. "
      "With minimum 8 and a maximum of 30 characters.";

  engine::Ref<engine::ui::InputField> usernameInput;
  engine::Ref<engine::ui::InputField> passwordInput;
  engine::Ref<engine::ui::Button> signinButton;
  engine::Ref<engine::ui::Button> signupButton;
  engine::Ref<engine::ui::Button> anonymousButton;

  void Initialize() override;
  void Open() override;
  void AnonymousSignIn();
  void SignIn();
  void SignUp();
  static bool IsPasswordValid(std::string_view password);
};

}  // namespace game

#pragma once
// The error box ("error"): a message and one button that closes the box and then does what
// `action` says. Opened through the registry alone, the button only closes it.

#include <string>

#include "engine/core/object.h"
#include "game/tools/panel.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class ErrorMenu : public Panel {
 public:
  static constexpr std::string_view kTypeName = "ErrorMenu";

  enum class Action { None = 0, StartService = 1, SignIn = 2, OpenAuthMenu = 3 };

  engine::Ref<engine::ui::Text> errorText;
  engine::Ref<engine::ui::Text> buttonText;
  engine::Ref<engine::ui::Button> actionButton;
  Action action = Action::None;

  void Initialize() override;
  void Open() override;
  // An empty text leaves its label as it was.
  void Open(Action action, const std::string& error, const std::string& button);
  void ButtonAction();
};

}  // namespace game

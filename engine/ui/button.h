#pragma once
// A button: a left click (or a tap) on it while it is interactable tells `onClick`. Its
// caption is the first label on its object or its switched-on children.

#include <string_view>

#include "engine/data/listeners.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Text;

class Button : public Selectable, public IPointerClickHandler {
 public:
  static constexpr std::string_view kTypeName = "Button";

  Listeners<> onClick;

  Text* caption() const;
  // What a click does: tells the listeners, when the button is on and interactable.
  void Press();

  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine::ui

/*
 * Turns a left click into an onClick call by way of Press, which is also registered by name, so
 * both routes pass the same active and interactable check.
 */
#include "engine/ui/button.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"


namespace engine::ui {

Text* Button::caption() const { return GetComponentInChildren<Text>(); }

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  Press();
}

ENGINE_REGISTER(Button) {
  RegisterComponent<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

}  // namespace engine::ui

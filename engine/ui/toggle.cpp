/*
 * Keeps a switch's state, its check mark and its group membership in step. Clicks and setters go
 * through Set(), which may be refused by the active group, then updates the mark, has the group
 * switch the others off and tells the listeners last. `group_` is the group wanted and `joined_`
 * the one registered with; they differ while the toggle is disabled.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine::ui {

ToggleGroup* Toggle::ActiveGroup() const {
  ToggleGroup* g = group_.Get();
  return g && g->IsActiveAndEnabled() && IsActiveAndEnabled() ? g : nullptr;
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = ActiveGroup();
  // The last toggle on in a group that must keep one stays on, and nothing changed.
  if (!on && g && !g->allowSwitchOff && !g->AnyOtherToggleOn(*this)) return;
  // Must come before NotifyToggleOn(): the others go off through their own Set(), which refuses
  // unless it finds another toggle already on.
  isOn_ = on;
  ShowCheckMark();
  // Listeners of the other toggles run first and may destroy this one, so `self` is checked before
  // its own are called.
  Ref<Toggle> self(this);
  if (on && g) g->NotifyToggleOn(*this, notify);
  if (notify && self) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowCheckMark() {
  if (Graphic* g = graphic.Get()) {
    Color c = g->rendererColor();
    c.a = isOn_ ? 1.0f : 0.0f;
    g->SetRendererColor(c);
  }
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = joined_.Get()) old->UnregisterToggle(*this);
  joined_ = nullptr;
  group_ = g;
  if (g && IsActiveAndEnabled()) {
    g->RegisterToggle(*this);
    joined_ = g;
    if (isOn_) g->NotifyToggleOn(*this);
  }
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Wake() {
  Selectable::Wake();
  ShowCheckMark();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  SetGroup(group_.Get());
  ShowCheckMark();
}

void Toggle::OnDisable() {
  if (ToggleGroup* old = joined_.Get()) old->UnregisterToggle(*this);
  // `group_` stays set, so OnEnable() can join the same group again.
  joined_ = nullptr;
  Selectable::OnDisable();
}

struct ToggleRegistration {
  static void Run() {
    RegisterComponent<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn_)
        .Field("group", &Toggle::group_)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
  }
};

ENGINE_REGISTER(Toggle) { ToggleRegistration::Run(); }

}  // namespace engine::ui

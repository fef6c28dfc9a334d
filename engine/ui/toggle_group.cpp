/*
 * Keeps a group's toggles exclusive by walking those registered and calling Set() on them, which
 * in turn asks AnyOtherToggleOn() here. The loops that switch toggles run over the copy made by
 * toggles(), so a listener that joins or leaves the group does not alter the list being walked.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/ui/toggle.h"

namespace engine::ui {

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : toggles_)
    if (Toggle* t = r.Get()) out.push_back(t);
  return out;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  // Drops toggles that are gone; one already registered then keeps its place, which matters
  // because EnsureValidState() favours the earliest.
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return r == nullptr; });
  for (const auto& r : toggles_)
    if (r.Get() == &toggle) return;
  toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return r == nullptr || r.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  for (Toggle* t : toggles())
    if (t != &toggle && t->isOn()) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

bool ToggleGroup::AnyOtherToggleOn(const Toggle& except) const {
  for (Toggle* t : toggles())
    if (t != &except && t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool keep = allowSwitchOff;
  // Without this the last toggle still on would refuse to go off.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, sendCallback);
  allowSwitchOff = keep;
}

// If B and C are on among A, B, C, B stays and C goes off; if none is on, A is switched on and its
// listeners hear it.
void ToggleGroup::EnsureValidState() {
  if (!IsActiveAndEnabled()) return;
  std::vector<Toggle*> all = toggles();
  if (all.empty()) return;
  if (Toggle* first = GetFirstActiveToggle()) {
    NotifyToggleOn(*first);
  } else if (!allowSwitchOff) {
    all.front()->SetIsOn(true);
  }
}

ENGINE_REGISTER(ToggleGroup) {
  RegisterComponent<ToggleGroup>("ToggleGroup")
      .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

}  // namespace engine::ui

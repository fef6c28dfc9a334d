#pragma once
// Toggles that are each other's alternatives: switching one on switches the others off.
// Without `allowSwitchOff` one of them always stays on: the last toggle on refuses to go off,
// and a group that starts with none on (or with several) switches its first toggle on (and
// the others off) when it starts. Toggles join the group named by their `group` while on.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {

class Toggle;

class ToggleGroup : public Component {
 public:
  static constexpr std::string_view kTypeName = "ToggleGroup";

  bool allowSwitchOff = false;

  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // Switches every other toggle of the group off (each tells its listeners when asked to).
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  // Whether a toggle other than `except` is on.
  bool AnyOtherToggleOn(const Toggle& except) const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  // Every toggle off, even without `allowSwitchOff`.
  void SetAllTogglesOff(bool sendCallback = true);
  void EnsureValidState();
  // The registered toggles, in the order they joined.
  std::vector<Toggle*> toggles() const;

  void Start() override { EnsureValidState(); }
  void OnEnable() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui

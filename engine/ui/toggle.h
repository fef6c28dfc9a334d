#pragma once
// An on/off switch. A click (or tap) while interactable flips it; its listeners hear the
// new value only when the value really changes (a toggle its group keeps on stays silent).
// The check mark `graphic` shows while it is on.

#include <string_view>

#include "engine/data/listeners.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  static constexpr std::string_view kTypeName = "Toggle";

  Ref<Graphic> graphic;
  Listeners<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& data) override;
  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  friend struct ToggleRegistration;
  void Set(bool on, bool notify);
  void ShowCheckMark();
  ToggleGroup* ActiveGroup() const;

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  Ref<ToggleGroup> joined_;  // the group it is registered with
};

}  // namespace engine::ui

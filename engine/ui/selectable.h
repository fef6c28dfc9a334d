#pragma once
// The shared part of buttons, toggles and sliders: whether the control takes pointers, and
// how its target graphic shows its state. A control is interactable when its own
// `interactable` is set and no canvas group above says otherwise. Its state is Disabled
// (not interactable), Pressed (held down by the left button or a finger), Highlighted (a
// pointer over it) or Normal; with the ColorTint transition the target graphic's renderer
// colour fades to the state's colour over `colors.fadeDuration` seconds of real time.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class World;
}  // namespace engine

namespace engine::ui {

class Graphic;

enum class SelectableTransition { None, ColorTint };

struct ColorBlock {
  using IsRecord = void;
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  static constexpr std::string_view kTypeName = "Selectable";

  enum class State { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  // The graphic that shows the state; the graphic on the control's own object when unset.
  Ref<Graphic> targetGraphic;

  bool IsInteractable() const;
  void SetInteractable(bool on) { interactable = on; }
  bool isPointerInside() const { return isPointerInside_; }
  bool isPointerDown() const { return isPointerDown_; }
  State currentState() const;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

  void Wake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Moves every control's transition on by the frame's real time (the UI-events phase).
  static void UpdateTransitions(World& world);

 protected:
  // Shows `state`; at once when `instant`, else over the fade duration.
  virtual void DoStateTransition(State state, bool instant);

 private:
  void Advance(float dt);
  Color TintFor(State state) const;

  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasShown_ = false;
  State shown_ = State::Normal;
  Color fadeFrom_ = Color::White();
  Color fadeTo_ = Color::White();
  float fadeTime_ = 0.0f;
  float fadeLength_ = 0.0f;
  mutable GroupsAbove groupsAbove_;
};

}  // namespace engine::ui

/*
 * Works out a control's state from its interactability and two pointer flags, and fades the target
 * graphic's renderer colour to match. The pointer handlers only set flags; UpdateTransitions
 * compares the resulting state with the one last shown, then starts a fade or advances the running
 * one. A change by another route, such as a canvas group above, is thus noticed too. OnEnable and
 * OnDisable set their colour at once.
 */
#include "engine/ui/selectable.h"

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

bool Selectable::IsInteractable() const { return interactable && groupsAbove_.AllowInteraction(gameObject()); }

// The order is the priority. A held control stays Pressed after the pointer leaves it, and one
// that stops being interactable shows Disabled while its flags live on underneath.
Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (isPointerDown_) return State::Pressed;
  if (isPointerInside_) return State::Highlighted;
  return State::Normal;
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  isPointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  isPointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) { isPointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { isPointerInside_ = false; }

void Selectable::Wake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { DoStateTransition(currentState(), true); }

void Selectable::OnDisable() {
  // Cleared so that an old press or hover does not show when the control is enabled again.
  isPointerDown_ = false;
  isPointerInside_ = false;
  DoStateTransition(State::Normal, true);
}

Color Selectable::TintFor(State state) const {
  Color c = colors.normalColor;
  switch (state) {
    case State::Normal: c = colors.normalColor; break;
    case State::Highlighted: c = colors.highlightedColor; break;
    case State::Pressed: c = colors.pressedColor; break;
    case State::Disabled: c = colors.disabledColor; break;
  }
  float m = colors.colorMultiplier;
  // The multiplier scales alpha as well as the colour channels.
  return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::DoStateTransition(State state, bool instant) {
  // Recorded before the early return, so a control without a tint or graphic is not seen as
  // changed every frame. An override has to call this version for the same reason.
  shown_ = state;
  hasShown_ = true;
  Graphic* g = targetGraphic.Get();
  if (transition != SelectableTransition::ColorTint || !g) return;
  // Starting from the colour on show lets a fade interrupt another without a jump.
  fadeFrom_ = g->rendererColor();
  fadeTo_ = TintFor(state);
  fadeTime_ = 0.0f;
  fadeLength_ = instant ? 0.0f : colors.fadeDuration;
  // With a zero length this lands on the target colour at once; otherwise it writes the starting
  // colour.
  Advance(0.0f);
}

void Selectable::Advance(float dt) {
  Graphic* g = targetGraphic.Get();
  if (transition != SelectableTransition::ColorTint || !g) return;
  fadeTime_ += dt;
  // Halfway through, 0.05 of 0.1 seconds gives 0.5. Past the end it stays at 1, and the target
  // colour is written again each frame.
  float t = fadeLength_ > 0.0f ? mathf::Clamp01(fadeTime_ / fadeLength_) : 1.0f;
  g->SetRendererColor(Color::Lerp(fadeFrom_, fadeTo_, t));
}

void Selectable::UpdateTransitions(World& world) {
  float dt = Time::unscaledDeltaTime();
  // The switched-on controls, copied out first: a transition may run code that switches
  // others. Kept between frames so that a frame need not allocate.
  static std::vector<Selectable*> selectables;
  selectables.clear();
  world.ForEachMember<Selectable>([](Selectable& s) { selectables.push_back(&s); });
  for (Selectable* s : selectables) {
    // Checked again here, since a transition earlier in this loop may have switched the control
    // off.
    if (!s->IsActiveAndEnabled()) continue;
    State now = s->currentState();
    if (!s->hasShown_ || now != s->shown_)
      s->DoStateTransition(now, !s->hasShown_);
    else
      s->Advance(dt);
  }
}

ENGINE_REGISTER(Selectable) {
  RegisterEnum<SelectableTransition>("SelectableTransition", {{"None", 0}, {"ColorTint", 1}});
  RegisterRecord<ColorBlock>("ColorBlock")
      .Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
  RegisterComponent<Selectable>("Selectable")
      .Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Method("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace engine::ui

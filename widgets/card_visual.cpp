/*
 * Drives a card's picture from its logical Card: a frame loop for following and tilting, and event
 * responses for tweens. HandPositioning runs first because SmoothFollow uses its height and
 * CardTilt its rotation; FollowRotation then measures the gap that SmoothFollow left. The leaning
 * writes this object's own rotation, the tilt writes tiltParent and the punches act on
 * shakeParent, so the three motions add up instead of overwriting each other. Nothing moves until
 * Initialize has bound a card.
 */
#include "widgets/card_visual.h"

#include <cmath>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "widgets/card.h"
#include "widgets/scriptable_objects/curve_parameters.h"
#include "widgets/utility/camera_space.h"

namespace widgets {

using engine::Vec3;
using engine::mathf::Clamp;
using engine::mathf::Clamp01;

namespace {
// Turns `a` toward `b` along the shorter arc by the fraction `t` (clamped to 0..1).
float LerpAngle(float a, float b, float t) {
  // Repeat brings the difference into one positive turn, and anything over half a turn goes the
  // other way. From 350 to 10 the difference -340 becomes 20; from 10 to 350 it is 340, then -20.
  // The result itself is not wrapped and may pass 360.
  float w = engine::mathf::Repeat(b - a, 360.0f);
  if (w > 180.0f) w -= 360.0f;
  return a + w * Clamp01(t);
}

constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
}  // namespace

// The single list of event and response pairs, walked by both Initialize and OnDestroy so that
// every subscription has its matching removal. The callback must be generic, since PointerUp and
// Select carry an extra bool and so differ in type from the others.
template <typename F>
void CardVisual::ForEachResponse(Card& card, F&& f) {
  f(card.PointerEnterEvent, &CardVisual::PointerEnter);
  f(card.PointerExitEvent, &CardVisual::PointerExit);
  f(card.BeginDragEvent, &CardVisual::BeginDrag);
  f(card.EndDragEvent, &CardVisual::EndDrag);
  f(card.PointerDownEvent, &CardVisual::PointerDown);
  f(card.PointerUpEvent, &CardVisual::PointerUp);
  f(card.SelectEvent, &CardVisual::Select);
}

// Card::Start calls this right after making the visual. visualShadow must already be set, and the
// flag that lets Update run is raised last, once the canvases and subscriptions are in place.
void CardVisual::Initialize(Card* target, int /*index*/) {
  parentCard = target;
  cardTransform = &target->transform();
  canvas = GetComponent<engine::ui::Canvas>();
  shadowCanvas = visualShadow->GetComponent<engine::ui::Canvas>();
  ForEachResponse(*target, [this](auto& event, auto response) { event.Subscribe(this, response); });
  initalize = true;
}

void CardVisual::Start() {
  // A freshly made visual may not have been laid out yet: read where its layout puts it.
  const auto* rect = dynamic_cast<const engine::RectTransform*>(visualShadow.Get());
  Vec3 p = rect ? engine::ui::RectLayout::LocalPositionFor(*rect) : visualShadow->localPosition();
  // The shadow's resting place, which PointerUp restores after PointerDown has lowered it.
  shadowDistance = {p.x, p.y};
}

// Removes the subscriptions so that a card outliving its visual does not keep calling it. A visual
// that was never bound has none to remove.
void CardVisual::OnDestroy() {
  if (!initalize || !parentCard) return;
  ForEachResponse(*parentCard, [this](auto& event, auto response) { event.Unsubscribe(this, response); });
}

// The card must have a parent here, as its slot is read without a check.
void CardVisual::UpdateIndex(int /*length*/) {
  gameObject().SetSiblingIndex(parentCard->gameObject().parent()->GetSiblingIndex());
}

void CardVisual::Update() {
  if (!initalize || !parentCard) return;
  HandPositioning();
  SmoothFollow();
  FollowRotation();
  CardTilt();
}

// The height grows with the number of other slots: in a row of eight, a curve value of 1 at
// influence 0.1 gives 1 * 0.1 * 7 = 0.7 world units. Without a curve both offsets are reset to
// zero.
void CardVisual::HandPositioning() {
  float p = parentCard->NormalizedPosition();
  int s = parentCard->SiblingAmount();
  if (!curve) {
    curveYOffset = 0.0f;
    curveRotationOffset = 0.0f;
    return;
  }
  // Short rows lie flat: an arch over fewer than six cards looks like a mistake.
  curveYOffset = s < 5 ? 0.0f : curve->positioning.Evaluate(p) * curve->positioningInfluence * static_cast<float>(s);
  // Kept unscaled; CardTilt applies the influence and the row size.
  curveRotationOffset = curve->rotation.Evaluate(p);
}

void CardVisual::SmoothFollow() {
  // A dragged card drops its arch height so that the picture heads for the card itself.
  float verticalOffset = parentCard->isDragging ? 0.0f : curveYOffset;
  Vec3 target = CameraSpace::WorldPosition(*cardTransform) + Vec3{0.0f, verticalOffset, 0.0f};
  Vec3 position = CameraSpace::WorldPosition(transform());
  // At followSpeed 30 and a frame of 1/60 s the picture covers half the remaining gap. The clamp
  // makes frames longer than 1/30 s land on the target instead of overshooting it.
  CameraSpace::SetWorldPosition(transform(),
                                Vec3::Lerp(position, target, Clamp01(followSpeed * engine::Time::deltaTime())));
}

// Leans the picture by how far it trails the card sideways. At rotationAmount 20 a gap of 1 unit
// asks for 20 degrees, and gaps beyond 3 units meet the 60 degree limit. Only x is used, so the
// arch height does not cause a lean.
void CardVisual::FollowRotation() {
  float dt = engine::Time::deltaTime();
  Vec3 movement = CameraSpace::WorldPosition(transform()) - CameraSpace::WorldPosition(*cardTransform);
  // Smoothed on every frame, dragged or not, so a new drag starts from a current value.
  movementDelta = Vec3::Lerp(movementDelta, movement, Clamp01(25.0f * dt));
  Vec3 movementRotation = (parentCard->isDragging ? movementDelta : movement) * rotationAmount;
  rotationDelta = Vec3::Lerp(rotationDelta, movementRotation, Clamp01(rotationSpeed * dt));
  Vec3 e = transform().eulerAngles();
  transform().SetEulerAngles({e.x, e.y, Clamp(rotationDelta.x, -60.0f, 60.0f)});
}

void CardVisual::CardTilt() {
  const Card& card = *parentCard;
  float dt = engine::Time::deltaTime();
  // The index is frozen during a drag, so changing slots does not make the wobble jump;
  // neighbouring slots are one radian apart in phase.
  if (!card.isDragging) savedIndex = card.ParentIndex();
  // Hovering calms the wobble to a fifth, from 30 degrees to 6 by default, leaving the pointer
  // tilt to dominate.
  float m = card.isHovering ? 0.2f : 1.0f;
  float phase = engine::Time::time() + static_cast<float>(savedIndex);
  float sine = std::sin(phase) * m;
  float cosine = std::cos(phase) * m;

  float tiltX = 0.0f;
  float tiltY = 0.0f;
  if (card.isHovering) {
    // With the pointer 0.5 units above the picture d.y is -0.5, so tiltX becomes 0.5 * 20 = 10
    // degrees.
    Vec3 d = CameraSpace::WorldPosition(transform()) - CameraSpace::PointerWorldPosition();
    tiltX = -d.y * manualTiltAmount;
    tiltY = d.x * manualTiltAmount;
  }
  Vec3 current = tiltParent->eulerAngles();
  // A dragged card aims at its present z angle and so keeps its fan turn. Otherwise a curve value
  // of 0.1 at influence 10 with seven other slots gives 7 degrees.
  float tiltZ = card.isDragging ? current.z
                                : curveRotationOffset * (curve ? curve->rotationInfluence : 0.0f) *
                                      static_cast<float>(card.SiblingAmount());

  // Angles read back may have wrapped, so a plain lerp could spin the long way round. In a 1/60 s
  // frame x and y close a third of their gap, z a sixth.
  float x = LerpAngle(current.x, tiltX + sine * autoTiltAmount, tiltSpeed * dt);
  float y = LerpAngle(current.y, tiltY + cosine * autoTiltAmount, tiltSpeed * dt);
  float z = LerpAngle(current.z, tiltZ, tiltSpeed / 2.0f * dt);
  tiltParent->SetEulerAngles({x, y, z});
}

void CardVisual::ScaleTo(float scale) {
  engine::Tween::Scale(transform(), scale, scaleTransition).SetEase(scaleEase);
}

void CardVisual::PointerEnter(Card*) {
  if (scaleAnimations) ScaleTo(scaleOnHover);
  engine::Tween::Kill(kPunchId, true);
  engine::Tween::PunchRotation(*shakeParent, kForward * hoverPunchAngle, hoverTransition, 20, 1.0f).SetId(kPunchId);
}

void CardVisual::PointerExit(Card* card) {
  // A drag switches hit testing off, so the pointer "leaves" while it still holds the card.
  if (!card->wasDragged) ScaleTo(1.0f);
}

// The shadow is lowered relative to where it is now, while PointerUp sets an absolute position, so
// offsets do not build up across press and release pairs.
void CardVisual::PointerDown(Card*) {
  if (scaleAnimations) ScaleTo(scaleOnSelect);
  visualShadow->SetLocalPosition(visualShadow->localPosition() + Vec3{0.0f, -shadowOffset, 0.0f});
  shadowCanvas->overrideSorting = false;
}

// Card raises this before SelectEvent, so on a tap that toggles, the hover scale from Select is
// requested after the scale chosen here.
void CardVisual::PointerUp(Card*, bool longPress) {
  if (scaleAnimations) ScaleTo(longPress ? scaleOnHover : scaleOnSelect);
  canvas->overrideSorting = false;
  visualShadow->SetLocalPosition({shadowDistance.x, shadowDistance.y, 0.0f});
  shadowCanvas->overrideSorting = true;
}

void CardVisual::BeginDrag(Card*) {
  if (scaleAnimations) ScaleTo(scaleOnSelect);
  // The dragged card draws above the rest of the hand.
  canvas->overrideSorting = true;
}

void CardVisual::EndDrag(Card*) {
  canvas->overrideSorting = false;
  ScaleTo(1.0f);
}

// The running punch is completed before up() is read and before either new punch starts; both then
// share the id and run together. Deselecting gives a zero position punch, so only the turn shows.
void CardVisual::Select(Card*, bool state) {
  engine::Tween::Kill(kPunchId, true);
  Vec3 punch = shakeParent->up() * (state ? selectPunchAmount : 0.0f);
  engine::Tween::PunchPosition(*shakeParent, punch, scaleTransition, 10, 1.0f, false).SetId(kPunchId);
  engine::Tween::PunchRotation(*shakeParent, kForward * (hoverPunchAngle / 2.0f), hoverTransition, 20, 1.0f)
      .SetId(kPunchId);
  if (scaleAnimations) ScaleTo(scaleOnHover);
}

void CardVisual::Swap(float dir) {
  if (!swapAnimations) return;
  engine::Tween::Kill(kPunchId, true);
  engine::Tween::PunchRotation(*shakeParent, kForward * (swapRotationAngle * dir), swapTransition, swapVibrato, 1.0f)
      .SetId(kPunchId);
}

// A friend of CardVisual, which is what lets it name the private fields.
struct CardVisualFields {
  static void Register() {
    engine::RegisterComponent<CardVisual>("CardVisual")
        .Field("parentCard", &CardVisual::parentCard)
        .Field("visualShadow", &CardVisual::visualShadow)
        .Field("shakeParent", &CardVisual::shakeParent)
        .Field("tiltParent", &CardVisual::tiltParent)
        .Field("cardImage", &CardVisual::cardImage)
        .Field("followSpeed", &CardVisual::followSpeed)
        .Field("rotationAmount", &CardVisual::rotationAmount)
        .Field("rotationSpeed", &CardVisual::rotationSpeed)
        .Field("autoTiltAmount", &CardVisual::autoTiltAmount)
        .Field("manualTiltAmount", &CardVisual::manualTiltAmount)
        .Field("tiltSpeed", &CardVisual::tiltSpeed)
        .Field("scaleAnimations", &CardVisual::scaleAnimations)
        .Field("scaleOnHover", &CardVisual::scaleOnHover)
        .Field("scaleOnSelect", &CardVisual::scaleOnSelect)
        .Field("scaleTransition", &CardVisual::scaleTransition)
        .Field("scaleEase", &CardVisual::scaleEase)
        .Field("selectPunchAmount", &CardVisual::selectPunchAmount)
        .Field("hoverPunchAngle", &CardVisual::hoverPunchAngle)
        .Field("hoverTransition", &CardVisual::hoverTransition)
        .Field("swapAnimations", &CardVisual::swapAnimations)
        .Field("swapRotationAngle", &CardVisual::swapRotationAngle)
        .Field("swapTransition", &CardVisual::swapTransition)
        .Field("swapVibrato", &CardVisual::swapVibrato)
        .Field("curve", &CardVisual::curve)
        .Method("UpdateIndex", &CardVisual::UpdateIndex)
        .Method("Swap", &CardVisual::Swap);
  }
};

ENGINE_REGISTER(CardVisual) { CardVisualFields::Register(); }

}  // namespace widgets

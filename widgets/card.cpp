#include "widgets/card.h"

#include <algorithm>
#include <cmath>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/routine/routine.h"
#include "engine/routine/waits.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "widgets/card_visual.h"
#include "widgets/utility/camera_space.h"
#include "widgets/utility/extension_methods.h"
#include "widgets/visual_cards_handler.h"

namespace widgets {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr std::string_view kSlotTag = "Slot";
// Game time is a float: a release a whole 0.2 s after its press must not turn long through
// rounding, while anything a frame longer must.
constexpr float kPressTolerance = 1e-4f;
}  // namespace

bool Card::IsInSlot() const {
  const engine::SceneObject* slot = gameObject().parent();
  return slot != nullptr && slot->CompareTag(kSlotTag);
}

int Card::SiblingAmount() const {
  if (!IsInSlot()) return 0;
  const engine::SceneObject* row = gameObject().parent()->parent();
  return row ? row->childCount() - 1 : 0;
}

int Card::ParentIndex() const { return IsInSlot() ? gameObject().parent()->GetSiblingIndex() : 0; }

float Card::NormalizedPosition() const {
  if (!IsInSlot()) return 0.0f;
  int last = SiblingAmount();
  // A row of one slot has no span to place it along; it sits at the curve's start.
  if (last <= 0) return 0.0f;
  return ExtensionMethods::Remap(static_cast<float>(ParentIndex()), 0.0f, static_cast<float>(last), 0.0f, 1.0f);
}

void Card::Deselect() {
  if (!selected) return;
  selected = false;
  transform().SetLocalPosition({});
}

void Card::Start() {
  canvas = GetComponentInParent<engine::ui::Canvas>();
  imageComponent = GetComponent<engine::ui::Image>();
  if (!instantiateVisual) return;
  visualHandler = world().FindFirst<VisualCardsHandler>();
  engine::SceneObject* parent = visualHandler ? &visualHandler->gameObject() : &canvas->gameObject();
  engine::SceneObject* visual = world().Instantiate(*cardVisualPrefab, parent);
  cardVisual = visual->GetComponent<CardVisual>();
  cardVisual->Initialize(this);
}

void Card::Update() {
  ClampPosition();
  if (isDragging) FollowPointer();
}

void Card::ClampPosition() {
  Vec3 corner = CameraSpace::ScreenToWorld(
      {static_cast<float>(engine::Display::screenWidth()), static_cast<float>(engine::Display::screenHeight())});
  Vec3 p = CameraSpace::WorldPosition(transform());
  Vec3 clamped{engine::mathf::Clamp(p.x, -corner.x, corner.x), engine::mathf::Clamp(p.y, -corner.y, corner.y), 0.0f};
  if (clamped != p) CameraSpace::SetWorldPosition(transform(), clamped);
}

void Card::FollowPointer() {
  Vec3 target = CameraSpace::PointerWorldPosition() - offset;
  Vec3 position = CameraSpace::WorldPosition(transform());
  Vec2 difference = (target - position).xy();
  float distance = difference.Magnitude();
  Vec2 direction = distance > 0.00001f ? difference * (1.0f / distance) : Vec2{};
  float dt = engine::Time::deltaTime();
  if (dt <= 0.0f) return;
  // Close targets are reached in one frame; far ones approach at the speed limit.
  float speed = std::min(moveSpeedLimit, distance / dt);
  Vec3 step{direction.x * speed * dt, direction.y * speed * dt, 0.0f};
  // The step is in the card's own frame, so a turned card moves along its own axes.
  Vec3 worldStep = engine::Affine3::Compose({}, transform().eulerAngles(), Vec3::One()).ApplyVector(step);
  CameraSpace::SetWorldPosition(transform(), position + worldStep);
}

void Card::OnPointerEnter(engine::ui::PointerEventData&) {
  PointerEnterEvent.Invoke(this);
  isHovering = true;
}

void Card::OnPointerExit(engine::ui::PointerEventData&) {
  PointerExitEvent.Invoke(this);
  isHovering = false;
}

void Card::OnPointerDown(engine::ui::PointerEventData& data) {
  if (data.button != engine::ui::PointerButton::Left) return;
  PointerDownEvent.Invoke(this);
  pointerDownTime = engine::Time::time();
}

void Card::OnPointerUp(engine::ui::PointerEventData& data) {
  if (data.button != engine::ui::PointerButton::Left) return;
  pointerUpTime = engine::Time::time();
  bool longPress = pointerUpTime - pointerDownTime > kLongPressSeconds + kPressTolerance;
  PointerUpEvent.Invoke(this, longPress);
  if (longPress || wasDragged) return;
  selected = !selected;
  SelectEvent.Invoke(this, selected);
  if (selected) {
    // A card without a visual rises along its own up direction.
    Vec3 up = cardVisual ? cardVisual->transform().up() : transform().up();
    transform().SetLocalPosition(transform().localPosition() + up * selectionOffset);
  } else {
    transform().SetLocalPosition({});
  }
}

void Card::OnBeginDrag(engine::ui::PointerEventData&) {
  BeginDragEvent.Invoke(this);
  Vec3 pointer = CameraSpace::PointerWorldPosition();
  Vec3 position = CameraSpace::WorldPosition(transform());
  offset = {pointer.x - position.x, pointer.y - position.y, 0.0f};
  isDragging = true;
  // While dragged the card lets the pointer through, to whatever lies underneath.
  if (auto* raycaster = canvas->GetComponent<engine::ui::GraphicRaycaster>()) raycaster->SetEnabled(false);
  imageComponent->raycastTarget = false;
  wasDragged = true;
}

void Card::OnDrag(engine::ui::PointerEventData&) {
  // The card moves every frame in Update, whether or not the pointer moved.
}

void Card::OnEndDrag(engine::ui::PointerEventData&) {
  EndDragEvent.Invoke(this);
  isDragging = false;
  if (auto* raycaster = canvas->GetComponent<engine::ui::GraphicRaycaster>()) raycaster->SetEnabled(true);
  imageComponent->raycastTarget = true;
  // The release's pointer-up (and exit) of this frame still see the drag.
  StartRoutine(FrameWait());
}

engine::Routine Card::FrameWait() {
  co_await engine::EndOfFrame();
  wasDragged = false;
}

void Card::OnDestroy() {
  if (cardVisual) engine::Destroy(&cardVisual->gameObject());
}

struct CardFields {
  static void Register() {
    engine::RegisterComponent<Card>("Card")
        .Field("instantiateVisual", &Card::instantiateVisual)
        .Field("moveSpeedLimit", &Card::moveSpeedLimit)
        .Field("selected", &Card::selected)
        .Field("selectionOffset", &Card::selectionOffset)
        .Field("cardVisualPrefab", &Card::cardVisualPrefab)
        .Field("isHovering", &Card::isHovering)
        .Field("isDragging", &Card::isDragging)
        .Method("Deselect", &Card::Deselect);
  }
};

ENGINE_REGISTER(Card) { CardFields::Register(); }

}  // namespace widgets

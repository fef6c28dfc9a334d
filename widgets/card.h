#pragma once
// The logical half of a card in a hand: a pointer-sensitive rectangle sitting in a slot of
// a row. It takes the pointer notifications, follows the finger while dragged, stays on
// screen, toggles its selection on a short tap and raises events for its visual (see
// CardVisual), which does all the animation.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"

namespace engine {
class Routine;
class SceneObject;
}  // namespace engine
namespace engine::ui {
class Canvas;
class Image;
}  // namespace engine::ui

namespace widgets {

class CardVisual;
class VisualCardsHandler;

class Card : public engine::Component,
             public engine::ui::IPointerEnterHandler,
             public engine::ui::IPointerExitHandler,
             public engine::ui::IPointerDownHandler,
             public engine::ui::IPointerUpHandler,
             public engine::ui::IBeginDragHandler,
             public engine::ui::IDragHandler,
             public engine::ui::IEndDragHandler {
 public:
  static constexpr std::string_view kTypeName = "Card";
  // Releases later than this after the press are long presses and never toggle.
  static constexpr float kLongPressSeconds = 0.2f;

  bool selected = false;
  float selectionOffset = 50.0f;
  engine::Ref<CardVisual> cardVisual;
  bool isHovering = false;
  bool isDragging = false;
  bool wasDragged = false;

  engine::Event<Card*> PointerEnterEvent;
  engine::Event<Card*> PointerExitEvent;
  engine::Event<Card*, bool> PointerUpEvent;  // the card, whether it was a long press
  engine::Event<Card*> PointerDownEvent;
  engine::Event<Card*> BeginDragEvent;
  engine::Event<Card*> EndDragEvent;
  engine::Event<Card*, bool> SelectEvent;  // the card, its new selection

  // Position in the row: the number of other slots, this card's slot index, and the slot
  // index as a fraction of the row (0 for the first slot, 1 for the last). All 0 for a card
  // that is not in a slot.
  int SiblingAmount() const;
  int ParentIndex() const;
  float NormalizedPosition() const;
  // Unselects without an event and puts the card back in its slot.
  void Deselect();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnPointerEnter(engine::ui::PointerEventData& data) override;
  void OnPointerExit(engine::ui::PointerEventData& data) override;
  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnPointerUp(engine::ui::PointerEventData& data) override;
  void OnBeginDrag(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnEndDrag(engine::ui::PointerEventData& data) override;

 private:
  friend struct CardFields;
  bool IsInSlot() const;
  void ClampPosition();
  void FollowPointer();
  engine::Routine FrameWait();

  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::ui::Image> imageComponent;
  bool instantiateVisual = true;
  engine::Ref<VisualCardsHandler> visualHandler;
  engine::Vec3 offset;
  float moveSpeedLimit = 50.0f;
  float pointerDownTime = 0.0f;
  float pointerUpTime = 0.0f;
  engine::Ref<engine::SceneObject> cardVisualPrefab;
};

}  // namespace widgets

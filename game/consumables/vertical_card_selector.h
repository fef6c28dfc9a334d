#pragma once
// The player's hand: its slots in their fixed order. At rest the shown slots sit dimmed in a
// small fan; holding a finger on the hand opens them into a column, sliding picks the slot
// nearest the finger and lifting plays it. Other parts of the match find a slot by the exact
// name of its object and add uses to it; the settings screen chooses the side it pops to.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "game/consumables/card_on_hand.h"

namespace engine {
class Material;
class RectTransform;
}  // namespace engine

namespace engine::ui {
class Text;
}

namespace game {

class VerticalCardSelector : public engine::Component,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IPointerUpHandler,
                             public engine::ui::IDragHandler {
 public:
  static constexpr std::string_view kTypeName = "VerticalCardSelector";

  // Every slot, shown or hidden; this order is both the fan order and the column order.
  std::vector<engine::Ref<engine::RectTransform>> cards;
  // Shows the highlighted slot's name beside it, in the holder's frame.
  engine::Ref<engine::ui::Text> cardName;
  float arcRadius = 200.0f;
  float arcAngle = 30.0f;
  float holdToExpandTime = 0.3f;
  float spacingY = 150.0f;
  float selectScale = 1.2f;
  // Allows hold-to-open; the reward selection clears it while its panel is open.
  bool isEnable = false;
  // The highlighted slot pops to the right (towards the field when the hand is on the left).
  bool isPositionRight = false;
  // The resting scale of every slot.
  engine::Vec3 scale{0, 0, 0};

  void Start() override;
  void Update() override;
  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnPointerUp(engine::ui::PointerEventData& data) override;

  // The shown slots as a fan; also closes the column.
  void LayoutArc();
  // The first shown slot stands out in its column place while the rest fan behind it.
  void ResetLayoutBasedOnActivatedCard();

  // The live slots, shown or hidden, in list order, whose object name passes `keep`.
  std::vector<CardOnHand*> SlotsWhere(const std::function<bool(const std::string&)>& keep) const;

  bool IsExpanded() const { return isExpanded; }
  bool IsHolding() const { return isHolding; }
  bool IsExecutingCard() const { return isExecutingCard; }
  int SelectedIndex() const { return selectedIndex; }

 private:
  void ExpandVertical();
  void HighlightCard(int index);
  void UnhighlightCards();
  void ExecuteSelectedCard();
  void ResetLayout();
  // The fan place of the i-th of n slots, tweened; the scale only when asked.
  void TweenToFanPlace(engine::RectTransform& card, int i, int n, bool withScale);
  // Back to the resting scale, unshifted and upright, before a fan or column move.
  void TweenToRest(engine::RectTransform& card);
  // A slot that is not the highlighted one: marker off, back at rest, its own material.
  void Unhighlight(engine::RectTransform& card, int position);
  std::vector<int> ShownPositions() const;
  bool IsShown(int position) const;

  // Each slot's picture material as the hand found it (by its place in `cards`), so a slot
  // that loses the highlight draws as it did before.
  std::map<int, std::shared_ptr<engine::Material>> originalMaterials;
  bool isHolding = false;
  float holdTimer = 0.0f;
  bool isExpanded = false;
  int selectedIndex = -1;
  // Kept from press to release for whoever needs the press; nothing reads it yet.
  std::optional<engine::ui::PointerEventData> holdEventData;
  bool isExecutingCard = false;
};

}  // namespace game

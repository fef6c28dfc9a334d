/*
 * Runs the touch gesture of the card hand and the tweens that go with it. A press starts a timer,
 * Update opens the column once the timer is full, drags move the highlight, and the release plays
 * the highlighted slot and folds the column back into the fan. selectedIndex carries the choice
 * from drag to release; it is a place in cards, not a count among the shown slots. isExecutingCard
 * blocks a second play until the used card's animation ends or a slot is highlighted.
 */
#include "game/consumables/vertical_card_selector.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/register.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tween.h"
#include "game/audio/sfx_handler.h"

namespace game {

namespace {

// The angles here are in degrees, while std::sin and std::cos take radians.
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// How far a highlighted slot pops sideways, and where its name sits beside it.
constexpr float kHighlightShift = 80.0f;
constexpr float kNameOffset = 300.0f;
constexpr float kHighlightTilt = 10.0f;
// A finger further than this from every slot's height highlights none.
constexpr float kMaxPickDistance = 100.0f;
// CardOnHand::OnEnable dims a slot to the same 0.5 with its own literal, so the two must agree.
constexpr float kRestAlpha = 0.5f;

// Null for a card without a CanvasGroup; callers test it and skip the fade.
engine::ui::CanvasGroup* GroupOf(engine::RectTransform& card) { return card.GetComponent<engine::ui::CanvasGroup>(); }

void SetFirstChildActive(engine::RectTransform& card, bool on) {
  engine::SceneObject& object = card.gameObject();
  if (object.childCount() > 0) object.GetChild(0)->SetActive(on);
}

}  // namespace

// Records the materials before any highlight can happen, so Unhighlight has the untouched ones to
// restore. The map is keyed by place in cards, so reordering that list later would hand slots the
// wrong material.
void VerticalCardSelector::Start() {
  isEnable = true;
  if (engine::ui::Text* label = cardName.Get()) label->gameObject().SetActive(false);
  for (size_t i = 0; i < cards.size(); ++i)
    if (engine::RectTransform* card = cards[i].Get())
      if (auto* image = card->GetComponent<engine::ui::Image>()) originalMaterials[static_cast<int>(i)] = image->material;
  LayoutArc();
}

// Takes any position, including the -1 that means no selection. Only the object's own active flag
// counts, not its parents'.
bool VerticalCardSelector::IsShown(int position) const {
  if (position < 0 || position >= static_cast<int>(cards.size())) return false;
  engine::RectTransform* card = cards[static_cast<size_t>(position)].Get();
  return card != nullptr && card->gameObject().IsActiveSelf();
}

// Each position returned has a live card behind it, which is why callers dereference cards at
// these positions without a null test.
std::vector<int> VerticalCardSelector::ShownPositions() const {
  std::vector<int> shown;
  for (int i = 0; i < static_cast<int>(cards.size()); ++i)
    if (IsShown(i)) shown.push_back(i);
  return shown;
}

// Spreads n slots evenly over arcAngle, centred on zero. With the default 30 degrees and radius
// 200, three slots get -15, 0 and 15 degrees, so the first lands near (-52, -193) and the middle
// one at (0, -200). A lone slot stays upright at the origin, which also avoids dividing by n - 1 =
// 0.
void VerticalCardSelector::TweenToFanPlace(engine::RectTransform& card, int i, int n, bool withScale) {
  engine::Vec2 place{0, 0};
  float angle = 0.0f;
  if (n >= 2) {
    angle = arcAngle / static_cast<float>(n - 1) * static_cast<float>(i) - arcAngle / 2.0f;
    place = {arcRadius * std::sin(angle * kDegToRad), -arcRadius * std::cos(angle * kDegToRad)};
  }
  engine::ui::UiTween::AnchorPos(card, place, 0.3f).SetEase(engine::Ease::OutQuad);
  engine::Tween::LocalRotate(card, {0, 0, -angle}, 0.3f, engine::RotateMode::Shortest).SetEase(engine::Ease::OutQuad);
  if (withScale) engine::Tween::Scale(card, scale, 0.3f);
  // Restores the fan order among siblings after a highlight or a play has moved a card to the end.
  card.gameObject().SetSiblingIndex(i);
}

// Leaves the height alone, so a slot that loses the highlight keeps its row in the open column.
void VerticalCardSelector::TweenToRest(engine::RectTransform& card) {
  engine::Tween::Scale(card, scale, 0.2f);
  engine::ui::UiTween::AnchorPosX(card, 0.0f, 0.2f);
  engine::Tween::LocalRotate(card, {0, 0, 0}, 0.2f);
}

// Places count only shown slots, so the fan closes up around hidden ones. CardOnHand::OnEnable
// calls this as well, whenever a slot comes into view.
void VerticalCardSelector::LayoutArc() {
  isExpanded = false;
  std::vector<int> shown = ShownPositions();
  const int n = static_cast<int>(shown.size());
  for (int i = 0; i < n; ++i) TweenToFanPlace(*cards[static_cast<size_t>(shown[i])], i, n, true);
}

void VerticalCardSelector::OnPointerDown(engine::ui::PointerEventData& data) {
  holdEventData = data;
  isHolding = true;
  holdTimer = 0.0f;
  for (const engine::Ref<engine::RectTransform>& ref : cards)
    if (engine::RectTransform* card = ref.Get())
      if (engine::ui::CanvasGroup* group = GroupOf(*card)) engine::ui::UiTween::Fade(*group, 1.0f, 0.2f);
}

void VerticalCardSelector::Update() {
  // isExpanded stops the timer, so the column opens once per hold instead of restarting its tweens
  // on each frame.
  if (!isEnable || !isHolding || isExpanded) return;
  holdTimer += engine::Time::deltaTime();
  if (holdTimer >= holdToExpandTime) ExpandVertical();
}

void VerticalCardSelector::ExpandVertical() {
  isExpanded = true;
  std::vector<int> shown = ShownPositions();
  for (size_t i = 0; i < shown.size(); ++i) {
    engine::RectTransform& card = *cards[static_cast<size_t>(shown[i])];
    // Rows are counted among shown slots: with the default spacing of 150 they sit at 0, -150 and
    // -300, with no gap for a hidden slot.
    engine::ui::UiTween::AnchorPos(card, {0, -spacingY * static_cast<float>(i)}, 0.3f).SetEase(engine::Ease::OutBack);
    engine::Tween::LocalRotate(card, {0, 0, 0}, 0.3f);
  }
  // The first shown slot is chosen at once, so lifting the finger without sliding plays it.
  if (!shown.empty()) HighlightCard(shown.front());
}

// Picks by height alone; sideways movement has no effect. With rows at 0, -150 and -300, a finger
// at -160 is 160, 10 and 140 away and picks the second. On a tie the earlier slot wins, because
// the comparison is strict.
void VerticalCardSelector::OnDrag(engine::ui::PointerEventData& data) {
  if (!isExpanded) return;
  engine::Vec2 local;
  engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      static_cast<engine::RectTransform&>(transform()), data.position, local);
  int nearest = -1;
  float best = 0.0f;
  for (int i : ShownPositions()) {
    float distance = std::fabs(local.y - cards[static_cast<size_t>(i)]->anchoredPosition().y);
    if (nearest < 0 || distance < best) {
      nearest = i;
      best = distance;
    }
  }
  // Clearing selectedIndex is what cancels the play: a release out here finds -1 and executes
  // nothing. A finger at 120 above the rows of the example is 120 from the nearest, past the
  // limit.
  if (nearest < 0 || best > kMaxPickDistance) {
    UnhighlightCards();
    selectedIndex = -1;
  } else if (nearest != selectedIndex) {
    HighlightCard(nearest);
  }
}

// Goes over the whole list, so the previous highlight is undone in the same pass that sets the new
// one.
void VerticalCardSelector::HighlightCard(int index) {
  const float side = isPositionRight ? 1.0f : -1.0f;
  for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
    engine::RectTransform* card = cards[static_cast<size_t>(i)].Get();
    if (card == nullptr) continue;
    if (i == index) {
      engine::Tween::Scale(*card, scale * selectScale, 0.2f);
      engine::ui::UiTween::AnchorPosX(*card, side * kHighlightShift, 0.2f);
      // The tilt takes the opposite sign to the shift: a slot popping right moves to x = 80 and
      // turns to -10 degrees.
      engine::Tween::LocalRotate(*card, {0, 0, -side * kHighlightTilt}, 0.2f).SetEase(engine::Ease::OutQuad);
      card->gameObject().SetAsLastSibling();
      SetFirstChildActive(*card, true);
      engine::ui::Text& label = *cardName;
      label.gameObject().SetActive(true);
      label.SetText(card->gameObject().name());
      static_cast<engine::RectTransform&>(label.transform()).SetAnchoredPosition({side * kNameOffset, card->anchoredPosition().y});
      // A new highlight allows playing again, even after a release that found its card hidden and
      // left the flag set.
      isExecutingCard = false;
      SFXHandler::Instance->PlaySFX("teksscroll", false);
    } else {
      Unhighlight(*card, i);
    }
  }
  selectedIndex = index;
}

void VerticalCardSelector::Unhighlight(engine::RectTransform& card, int position) {
  SetFirstChildActive(card, false);
  TweenToRest(card);
  // A slot without an Image had no material recorded; the lookup then fails and nothing is
  // restored.
  auto recorded = originalMaterials.find(position);
  if (auto* image = card.GetComponent<engine::ui::Image>(); image != nullptr && recorded != originalMaterials.end())
    image->SetMaterial(recorded->second);
}

void VerticalCardSelector::UnhighlightCards() {
  for (int i = 0; i < static_cast<int>(cards.size()); ++i)
    if (engine::RectTransform* card = cards[static_cast<size_t>(i)].Get()) Unhighlight(*card, i);
  // A name beside no highlighted card would name the wrong one.
  if (engine::ui::Text* label = cardName.Get()) label->gameObject().SetActive(false);
}

// The card is played before the layout is reset, and both the reset and the dimming loop pass over
// selectedIndex, so they do not compete with the pop animation over its scale and opacity.
// selectedIndex is kept after the release.
void VerticalCardSelector::OnPointerUp(engine::ui::PointerEventData&) {
  if (selectedIndex >= 0) ExecuteSelectedCard();
  if (isExpanded) ResetLayout();
  for (int i : ShownPositions()) {
    if (i == selectedIndex) continue;
    if (engine::ui::CanvasGroup* group = GroupOf(*cards[static_cast<size_t>(i)]))
      engine::ui::UiTween::Fade(*group, kRestAlpha, 0.2f);
  }
  holdEventData.reset();
  isHolding = false;
  holdTimer = 0.0f;
}

void VerticalCardSelector::ExecuteSelectedCard() {
  // Further releases during the pop, which lasts 0.3 + 0.25 = 0.55 s, spend no more uses.
  if (isExecutingCard) return;
  isExecutingCard = true;
  if (!IsShown(selectedIndex)) {
    // The flag stays set, so quick taps cannot replay a card that is gone until a highlight.
    engine::Log::Warning("Selected card is not active.");
    return;
  }
  engine::RectTransform& card = *cards[static_cast<size_t>(selectedIndex)];
  engine::ui::Text& label = *cardName;
  label.gameObject().SetActive(false);
  label.SetText("");
  SFXHandler::Instance->PlaySFX("useTeks", true);
  CardOnHand& slot = engine::Required(card.GetComponent<CardOnHand>());
  // The use is spent and the effect started now, without waiting for the animation below.
  slot.Execute();
  card.gameObject().SetAsLastSibling();
  engine::ui::CanvasGroup* group = GroupOf(card);
  if (group != nullptr) group->alpha = 1.0f;
  engine::SequenceHandle pop = engine::Tween::Sequence(&card);
  pop.Append(engine::Tween::Scale(card, scale * 1.3f, 0.3f).SetEase(engine::Ease::OutBack));
  pop.Append(engine::Tween::Scale(card, engine::Vec3{0, 0, 0}, 0.25f).SetEase(engine::Ease::InBack));
  // Joined to the shrink, with the same 0.25 s, so the card fades while it gets smaller.
  if (group != nullptr) pop.Join(engine::ui::UiTween::Fade(*group, 0.0f, 0.25f));
  // The callback runs after the animation, when the hand or the card may be gone; it goes through
  // these references and gives up if either is null.
  engine::Ref<VerticalCardSelector> self = this;
  engine::Ref<engine::RectTransform> used = &card;
  pop.OnComplete([self, used] {
    engine::RectTransform* done = used.Get();
    VerticalCardSelector* hand = self.Get();
    if (done == nullptr || hand == nullptr) return;
    // The pop ended at scale zero, so the slot needs its size and dimming back before it can be
    // shown again.
    done->SetLocalScale(hand->scale);
    if (engine::ui::CanvasGroup* fade = GroupOf(*done)) fade->alpha = kRestAlpha;
    // Tested only now, so a slot that gained a use during the animation stays in the hand. Hiding
    // must come before LayoutArc, which then closes the gap.
    if (CardOnHand* spent = done->GetComponent<CardOnHand>(); spent != nullptr && spent->quantity <= 0)
      done->gameObject().SetActive(false);
    hand->LayoutArc();
    hand->isExecutingCard = false;
  });
}

// The selected card is left to its own animation and only moved to the end of its siblings, after
// the fan moves have set the others' order.
void VerticalCardSelector::ResetLayout() {
  const int n = static_cast<int>(cards.size());
  for (int i = 0; i < n; ++i)
    if (i != selectedIndex)
      if (engine::RectTransform* card = cards[static_cast<size_t>(i)].Get()) TweenToRest(*card);
  for (int i = 0; i < n; ++i)
    if (i != selectedIndex)
      if (engine::RectTransform* card = cards[static_cast<size_t>(i)].Get()) TweenToFanPlace(*card, i, n, true);
  if (selectedIndex >= 0 && selectedIndex < n)
    if (engine::RectTransform* card = cards[static_cast<size_t>(selectedIndex)].Get()) card->gameObject().SetAsLastSibling();
  isExpanded = false;
}

// The standout's column place is its position in cards: if the first shown slot is at 2, it goes
// to -300 with the default spacing.
void VerticalCardSelector::ResetLayoutBasedOnActivatedCard() {
  std::vector<int> shown = ShownPositions();
  if (shown.empty()) return;
  const int k = shown.front();
  const int n = static_cast<int>(cards.size());
  for (int i = 0; i < n; ++i) {
    if (i == k) continue;
    engine::RectTransform* card = cards[static_cast<size_t>(i)].Get();
    if (card == nullptr) continue;
    TweenToRest(*card);
    // No scale tween here, since TweenToRest has just started one.
    TweenToFanPlace(*card, i, n, false);
  }
  engine::RectTransform& first = *cards[static_cast<size_t>(k)];
  engine::ui::UiTween::AnchorPos(first, {0, -spacingY * static_cast<float>(k)}, 0.3f).SetEase(engine::Ease::OutQuad);
  first.gameObject().SetAsLastSibling();
}

// Empty references, names that fail the test and objects without a CardOnHand drop out silently.
// The result can be empty, and its indices do not match those of cards.
std::vector<CardOnHand*> VerticalCardSelector::SlotsWhere(const std::function<bool(const std::string&)>& keep) const {
  std::vector<CardOnHand*> out;
  for (const engine::Ref<engine::RectTransform>& card : cards) {
    engine::RectTransform* rect = card.Get();
    if (rect == nullptr || !keep(rect->gameObject().name())) continue;
    if (CardOnHand* slot = rect->GetComponent<CardOnHand>()) out.push_back(slot);
  }
  return out;
}

// scale needs a value from outside: its default is zero, and every resting tween would shrink the
// slots to nothing.
ENGINE_REGISTER(VerticalCardSelector) {
  engine::RegisterComponent<VerticalCardSelector>("VerticalCardSelector")
      .Field("cards", &VerticalCardSelector::cards)
      .Field("cardName", &VerticalCardSelector::cardName)
      .Field("arcRadius", &VerticalCardSelector::arcRadius)
      .Field("arcAngle", &VerticalCardSelector::arcAngle)
      .Field("holdToExpandTime", &VerticalCardSelector::holdToExpandTime)
      .Field("spacingY", &VerticalCardSelector::spacingY)
      .Field("selectScale", &VerticalCardSelector::selectScale)
      .Field("isEnable", &VerticalCardSelector::isEnable)
      .Field("isPositionRight", &VerticalCardSelector::isPositionRight)
      .Field("scale", &VerticalCardSelector::scale)
      .Method("LayoutArc", &VerticalCardSelector::LayoutArc)
      .Method("ResetLayoutBasedOnActivatedCard", &VerticalCardSelector::ResetLayoutBasedOnActivatedCard);
}

}  // namespace game

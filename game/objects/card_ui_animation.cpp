/*
 * Runs a card choice from the opening flip to the closing of its panel. StartAnimation resets the
 * panel and flips the cards in; SelectCard animates the pick and schedules CloseUI, whose tween
 * ends in FinishSelection. isClosing stays set from the pick until the next ResetUIState, so a new
 * selection has to pass through the reset. Opening stops the player and locks the hand, and
 * FinishSelection is the step that gives both back.
 */
#include "game/objects/card_ui_animation.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tween.h"
#include "game/audio/sfx_handler.h"
#include "game/consumables/vertical_card_selector.h"
#include "game/objects/card_flip_in.h"
#include "game/objects/player_movement.h"

namespace game {

namespace {

// A scene without a sound player just stays silent.
void Play(const char* clip, bool randomPitch) {
  if (SFXHandler* sfx = SFXHandler::Instance.Get()) sfx->PlaySFX(clip, randomPitch);
}

void SetHandEnabled(bool on) {
  if (VerticalCardSelector* hand = engine::FindFirst<VerticalCardSelector>()) hand->isEnable = on;
}

void SetPanelImage(engine::RectTransform& panel, bool on) {
  if (auto* image = panel.GetComponent<engine::ui::Image>()) image->SetEnabled(on);
}

}  // namespace

void CardUIAnimation::StartAnimation() {
  ResetUIState();
  PlayActivateAnimation();
}

// Undoes what the last close left behind: the panel scaled to zero, its image off and isClosing
// set. Without this a second selection would open invisible and ignore its picks.
void CardUIAnimation::ResetUIState() {
  isClosing = false;
  SetPanelImage(*uiPanel, true);
  uiPanel->SetLocalScale(engine::Vec3::One());
  for (const engine::Ref<engine::SceneObject>& card : cards) {
    engine::SceneObject* object = card.Get();
    if (object == nullptr) continue;
    object->transform().SetLocalScale(engine::Vec3::One());
    object->transform().SetLocalEulerAngles({0, 0, 0});
    // A fade of zero length, used to put the opacity straight back to full.
    if (auto* group = object->GetComponent<engine::ui::CanvasGroup>()) engine::ui::UiTween::Fade(*group, 1.0f, 0.0f);
  }
}

void CardUIAnimation::PlayActivateAnimation() {
  // Leaves before the player and hand are locked: with no card to pick, nothing would lead to
  // FinishSelection to unlock them.
  if (cards.empty()) return;
  if (PlayerMovement* movement = engine::FindFirst<PlayerMovement>()) movement->StopPlayer();
  SetHandEnabled(false);
  FlipCardsIn(cards, flipDuration, flipElasticity, staggerDelay);
}

void CardUIAnimation::SelectCard(int selectedIndex) {
  if (isClosing) return;
  isClosing = true;
  SetButtonInteractable(false);
  SetPanelImage(*uiPanel, false);
  for (size_t i = 0; i < cards.size(); ++i) {
    engine::SceneObject* object = cards[i].Get();
    if (object == nullptr) continue;
    engine::Transform& t = object->transform();
    // An index that matches no card makes them all shrink, and the panel still closes.
    if (static_cast<int>(i) == selectedIndex) {
      engine::Tween::Scale(t, highlightScale, 0.5f).SetEase(engine::Ease::OutBack);
      Play("SELECTREWARD", true);
    } else {
      engine::Tween::Scale(t, engine::Vec3{0, 0, 0}, disappearDuration).SetEase(engine::Ease::InBack);
      if (auto* group = object->GetComponent<engine::ui::CanvasGroup>())
        engine::ui::UiTween::Fade(*group, 0.0f, disappearDuration);
    }
  }
  // Waits out the shrinking plus half a second: with disappearDuration at 0.5 the panel starts to
  // close one second after the pick.
  Invoke(disappearDuration + 0.5f, [this] { CloseUI(); });
}

void CardUIAnimation::CloseUI() {
  Play("whoosh2", false);
  // The tween may end after this component is gone, so the callback holds a Ref and checks it.
  engine::Ref<CardUIAnimation> self = this;
  engine::Tween::Scale(*uiPanel, engine::Vec3{0, 0, 0}, 0.5f).SetEase(engine::Ease::InBack).OnComplete([self] {
    if (CardUIAnimation* animation = self.Get()) animation->FinishSelection();
  });
}

void CardUIAnimation::FinishSelection() {
  DeleteAllCards();
  SetHandEnabled(true);
  if (PlayerMovement* movement = engine::FindFirst<PlayerMovement>()) movement->isEnabled = true;
  gameObject().SetActive(false);
}

void CardUIAnimation::SetButtonInteractable(bool state) { SetCardButtonsInteractable(cards, state); }

void CardUIAnimation::DeleteAllCards() {
  for (const engine::Ref<engine::SceneObject>& card : cards)
    if (engine::SceneObject* object = card.Get()) engine::Destroy(object);
  // Drops the references to the destroyed cards, so that the next selection starts from an empty
  // list.
  cards.clear();
}

ENGINE_REGISTER(CardUIAnimation) {
  engine::RegisterComponent<CardUIAnimation>("CardUIAnimation")
      .Field("cards", &CardUIAnimation::cards)
      .Field("flipDuration", &CardUIAnimation::flipDuration)
      .Field("flipElasticity", &CardUIAnimation::flipElasticity)
      .Field("staggerDelay", &CardUIAnimation::staggerDelay)
      .Field("disappearDuration", &CardUIAnimation::disappearDuration)
      .Field("highlightScale", &CardUIAnimation::highlightScale)
      .Field("uiPanel", &CardUIAnimation::uiPanel);
}

}  // namespace game

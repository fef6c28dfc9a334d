/*
 * Turns a list of cards in from edge-on and switches their buttons. FlipCardsIn poses the live
 * cards at once and queues a delayed tween for each, so the call returns while the turns are still
 * to come. The delays alone spread the cards in time; the sound and the wobble hang on the start
 * and end of each card's own tween.
 */
#include "game/objects/card_flip_in.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/audio/sfx_handler.h"
#include "game/objects/card_idle_animation.h"

namespace game {

void SetCardButtonsInteractable(const std::vector<engine::Ref<engine::SceneObject>>& cards, bool state) {
  for (const engine::Ref<engine::SceneObject>& card : cards)
    if (engine::SceneObject* object = card.Get())
      if (auto* button = object->GetComponent<engine::ui::Button>()) button->interactable = state;
}

void FlipCardsIn(const std::vector<engine::Ref<engine::SceneObject>>& cards, float flipDuration, float flipElasticity,
                 float staggerDelay) {
  SetCardButtonsInteractable(cards, false);
  for (size_t i = 0; i < cards.size(); ++i) {
    engine::SceneObject* object = cards[i].Get();
    if (object == nullptr) continue;
    engine::Transform& t = object->transform();
    t.SetLocalEulerAngles({0, -90, 0});
    engine::Tween::Complete(&t, false);
    // Held as a Ref because the card may be destroyed before its turn ends. It is also null for a
    // card without a wobble.
    engine::Ref<CardIdleAnimation> idle = object->GetComponent<CardIdleAnimation>();
    // With a staggerDelay of 0.1 the card at index 3 waits 0.3 seconds.
    engine::Tween::LocalRotate(t, {0, 0, 0}, flipDuration, engine::RotateMode::Full)
        .SetEase(engine::Ease::OutElastic, flipElasticity)
        .SetDelay(staggerDelay * static_cast<float>(i))
        .OnStart([] {
          // Looked up when the turn starts: the scene may have no sound player at all.
          if (SFXHandler* sfx = SFXHandler::Instance.Get()) sfx->PlaySFX("cardshuffle", false);
        })
        .OnComplete([idle] {
          if (CardIdleAnimation* wobble = idle.Get()) wobble->SetEnabled(true);
        });
  }
  SetCardButtonsInteractable(cards, true);
}

}  // namespace game

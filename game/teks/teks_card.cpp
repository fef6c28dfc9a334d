/*
 * Turns a generic card object into one particular card: the look is applied first, then a tap on
 * its button is bound to the card's effect.
 */
#include "game/teks/teks_card.h"

#include "engine/core/scene_object.h"
#include "engine/data/register.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/teks/teks_card_effect_so.h"

namespace game {

void TeksCard::ApplyEffect(engine::SceneObject* target, int amount) {
  if (target == nullptr) return;
  if (auto* image = target->GetComponent<engine::ui::Image>()) {
    image->SetSprite(cardIcon);
    // A card without a material leaves the image's current one in place.
    if (cardMaterial) image->SetMaterial(cardMaterial);
  }
  if (auto* label = target->GetComponentInChildren<engine::ui::Text>()) label->SetText(cardName);
  auto* button = target->GetComponent<engine::ui::Button>();
  // A card without an effect leaves the button's existing handlers alone.
  if (button == nullptr || !effect) return;
  // Dressing the same object twice would otherwise run both effects on one tap.
  button->onClick.RemoveAllListeners();
  // The handler outlives no one: it holds the card and the target's handle, and the button
  // dies with the target.
  std::shared_ptr<TeksCardEffectSO> run = effect;
  engine::Ref<engine::SceneObject> card = target;
  // The amount is captured by value, so it stays as it was when the card was dressed.
  button->onClick.AddListener(target, [run, card, amount] { run->Execute(card.Get(), amount); });
}

ENGINE_REGISTER(TeksCard) {
  engine::RegisterAsset<TeksCard>("TeksCard")
      .Field("cardName", &TeksCard::cardName)
      .Field("cardIcon", &TeksCard::cardIcon)
      .Field("cardMaterial", &TeksCard::cardMaterial)
      .Field("unique", &TeksCard::unique)
      .Field("description", &TeksCard::description)
      .Field("effect", &TeksCard::effect);
}

}  // namespace game

/*
 * Builds one card object per catalogue entry and turns each card's button into a way to open the
 * detail box. Start runs the whole build: old children are destroyed, each card dresses a fresh
 * copy of the prefab, its handler is replaced, and the flip-in plays over the result. The list of
 * copies is shared by the build, the animation and the button switching, so it must keep the order
 * of the cards.
 */
#include "game/ui/load_teks_catalogue.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/data/register.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/objects/card_flip_in.h"
#include "game/teks/teks_card.h"

namespace game {

void LoadTeksCatalogue::Start() { LoadAllTeks(); }

void LoadTeksCatalogue::LoadAllTeks() {
  // The holder and the prefab are used without a null check, so the scene must supply both.
  engine::Transform& holder = *TeksHolder;
  // Walks a copy of the child list, so that destroying children cannot disturb the loop.
  for (engine::SceneObject* child : std::vector<engine::SceneObject*>(holder.gameObject().children())) engine::Destroy(child);

  teksNew.clear();
  for (size_t i = 0; i < cards.size(); ++i) {
    const std::shared_ptr<TeksCard> card = cards[i];
    if (!card) {
      // Keep the place so that every later card still flips at its own index.
      engine::Log::Error("LoadTeksCatalogue: card " + std::to_string(i) + " of the list is empty; it is left out");
      teksNew.emplace_back();
      continue;
    }
    engine::SceneObject* copy = engine::Instantiate(*teksPrefab, &holder.gameObject());
    // Shows the copy even if the prefab itself is kept switched off.
    copy->SetActive(true);
    // The amount can be 0 because the effect handler that would use it is removed below.
    card->ApplyEffect(copy, 0);
    if (auto* button = copy->GetComponent<engine::ui::Button>()) {
      // The catalogue only shows a card: drop the effect handler the card just installed.
      button->onClick.RemoveAllListeners();
      // Held as a reference and checked on each tap, so a tap after the catalogue has gone does
      // nothing; the captured card pointer keeps the card's data alive.
      engine::Ref<LoadTeksCatalogue> self = this;
      button->onClick.AddListener(copy, [self, card] {
        if (LoadTeksCatalogue* catalogue = self.Get()) catalogue->SetActivateModal(*card);
      });
    }
    // With cards A, empty, C the list holds a copy, an empty reference and a copy, so C stays at
    // index 2.
    teksNew.emplace_back(copy);
  }
  PlayActivateAnimation();
}

void LoadTeksCatalogue::PlayActivateAnimation() {
  if (cards.empty()) return;
  FlipCardsIn(teksNew, flipDuration, flipElasticity, staggerDelay);
}

void LoadTeksCatalogue::SetButtonInteractable(bool state) { SetCardButtonsInteractable(teksNew, state); }

void LoadTeksCatalogue::SetActivateModal(const TeksCard& card) {
  selectedTeksModalDescription->SetText(card.cardName + "\n\n" + card.description);
  engine::ui::Image& image = *selectedTeksModalImage;
  image.SetSprite(card.cardIcon);
  // Also when the card has none, so the previous card's material does not linger.
  image.SetMaterial(card.cardMaterial);
  // Opened last, so the box appears with its new contents already set.
  selectedTeksModal->SetActive(true);
}

void LoadTeksCatalogue::GoBackToMenu() { engine::SceneManager::LoadScene("Endless"); }

ENGINE_REGISTER(LoadTeksCatalogue) {
  engine::RegisterComponent<LoadTeksCatalogue>("LoadTeksCatalogue")
      .Field("cards", &LoadTeksCatalogue::cards)
      .Field("teksPrefab", &LoadTeksCatalogue::teksPrefab)
      .Field("TeksHolder", &LoadTeksCatalogue::TeksHolder)
      .Field("selectedTeksModal", &LoadTeksCatalogue::selectedTeksModal)
      .Field("selectedTeksModalDescription", &LoadTeksCatalogue::selectedTeksModalDescription)
      .Field("selectedTeksModalImage", &LoadTeksCatalogue::selectedTeksModalImage)
      .Field("teksNew", &LoadTeksCatalogue::teksNew)
      .Field("flipDuration", &LoadTeksCatalogue::flipDuration)
      .Field("flipElasticity", &LoadTeksCatalogue::flipElasticity)
      .Field("staggerDelay", &LoadTeksCatalogue::staggerDelay)
      .Method("LoadAllTeks", &LoadTeksCatalogue::LoadAllTeks)
      .Method("GoBackToMenu", &LoadTeksCatalogue::GoBackToMenu);
}

}  // namespace game

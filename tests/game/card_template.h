#pragma once
// The card template as the game's templates/teks_card.json makes it up: the picture with its
// button, a group alpha, the idle wobble switched off, a frame and the name label.

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/objects/card_idle_animation.h"

namespace game::testing {

inline engine::SceneObject* MakeCardTemplate(engine::World& w) {
  auto* card = w.CreateTemplateObject("Teks Card", nullptr, true);
  card->AddComponent<engine::ui::Image>();
  card->AddComponent<engine::ui::Button>();
  card->AddComponent<engine::ui::CanvasGroup>();
  card->AddComponent<CardIdleAnimation>()->SetEnabled(false);
  w.CreateTemplateObject("Frame", card, true)->AddComponent<engine::ui::Image>();
  w.CreateTemplateObject("Name", card, true)->AddComponent<engine::ui::Text>();
  return card;
}

}  // namespace game::testing

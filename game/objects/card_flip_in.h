#pragma once
// The flip that brings a set of cards on screen, shared by the reward panel and the card
// catalogue: card i turns in from edge-on after i stagger delays, plays the shuffle as its
// turn starts and starts its idle wobble once it has landed.

#include <vector>

#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace game {

// Every card's button, for the cards that have one.
void SetCardButtonsInteractable(const std::vector<engine::Ref<engine::SceneObject>>& cards, bool state);

// Missing cards are skipped but keep their place in the stagger. The buttons are interactable
// again when this returns: a card may be tapped while it still turns.
void FlipCardsIn(const std::vector<engine::Ref<engine::SceneObject>>& cards, float flipDuration, float flipElasticity,
                 float staggerDelay);

}  // namespace game

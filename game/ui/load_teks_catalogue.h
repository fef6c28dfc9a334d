#pragma once
// The card catalogue: lists every power-up card under a holder, flips them in like the reward
// panel does and opens a detail box with the tapped card's picture, name and description.
// Tapping a card here shows it and never takes it: no card's effect runs.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class TeksCard;

class LoadTeksCatalogue : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "LoadTeksCatalogue";

  std::vector<std::shared_ptr<TeksCard>> cards;  // listed in this order
  engine::Ref<engine::SceneObject> teksPrefab;
  engine::Ref<engine::Transform> TeksHolder;  // its layout lays the list out
  engine::Ref<engine::SceneObject> selectedTeksModal;
  engine::Ref<engine::ui::Text> selectedTeksModalDescription;
  engine::Ref<engine::ui::Image> selectedTeksModalImage;
  // The listed cards, position for position with `cards`.
  std::vector<engine::Ref<engine::SceneObject>> teksNew;
  float flipDuration = 0.8f;
  float flipElasticity = 0.5f;
  float staggerDelay = 0.1f;

  // Rebuilds the list from scratch and flips every card in again.
  void LoadAllTeks();
  void PlayActivateAnimation();
  void SetButtonInteractable(bool state);
  // Fills the detail box with `card` and opens it; the scene closes it.
  void SetActivateModal(const TeksCard& card);
  // The screen's back action: the match scene, which opens on its title screen.
  void GoBackToMenu();

  void Start() override;
};

}  // namespace game

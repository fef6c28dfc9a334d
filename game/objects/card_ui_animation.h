#pragma once
// The reward panel's motion: the drawn cards flip in one after another, the taken card grows
// while the others shrink away, then the panel shrinks and the match resumes. While the panel
// is open the player stands still and the hand cannot be opened.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

class CardUIAnimation : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "CardUIAnimation";

  // The cards on screen in draw order; set by the reward system for each selection.
  std::vector<engine::Ref<engine::SceneObject>> cards;
  float flipDuration = 0.8f;
  float flipElasticity = 0.5f;
  float staggerDelay = 0.1f;
  float disappearDuration = 0.5f;
  float highlightScale = 1.2f;
  engine::Ref<engine::RectTransform> uiPanel;

  void StartAnimation();
  void ResetUIState();
  void PlayActivateAnimation();
  // Only the first card taken in a selection counts.
  void SelectCard(int selectedIndex);
  void CloseUI();
  void SetButtonInteractable(bool state);
  void DeleteAllCards();
  // The end of every selection: cards gone, player and hand given back, the reward object off.
  void FinishSelection();

  bool IsClosing() const { return isClosing; }

 private:
  bool isClosing = false;
};

}  // namespace game

#pragma once
// The visible half of a card: made from a template under the VisualCardsHandler and bound
// to its logical card by Initialize. Every frame it glides after the card, leans into its
// movement, wobbles, tilts toward the pointer and arches along the hand curve; it answers
// the card's events with scale and punch tweens.
//
// All punches carry one tween id and every new punch first completes the running ones:
// two punches on the shake parent at once would each end on the other's half-way value and
// leave the card askew.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {
class Transform;
}  // namespace engine
namespace engine::ui {
class Canvas;
class Image;
}  // namespace engine::ui

namespace widgets {

class Card;
class CurveParameters;

class CardVisual : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "CardVisual";
  // The id every punch runs under.
  static constexpr int kPunchId = 2;

  engine::Ref<Card> parentCard;
  engine::Ref<engine::Transform> visualShadow;

  // Binds the visual to its card (`index` is kept for callers that number their cards).
  void Initialize(Card* target, int index = 0);
  // Puts the visual at its card's slot index among the visuals (`length` is not needed).
  void UpdateIndex(int length);
  // The swap punch; `dir` is the side it swings to, normally 1 or -1.
  void Swap(float dir = 1.0f);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  int SavedIndex() const { return savedIndex; }
  float CurveYOffset() const { return curveYOffset; }
  float CurveRotationOffset() const { return curveRotationOffset; }

 private:
  friend struct CardVisualFields;
  void HandPositioning();
  void SmoothFollow();
  void FollowRotation();
  void CardTilt();
  void ScaleTo(float scale);
  // Calls f(event, response) for every card event the visual answers, in subscription order.
  template <typename F>
  void ForEachResponse(Card& card, F&& f);

  void PointerEnter(Card* card);
  void PointerExit(Card* card);
  void PointerDown(Card* card);
  void PointerUp(Card* card, bool longPress);
  void BeginDrag(Card* card);
  void EndDrag(Card* card);
  void Select(Card* card, bool state);

  bool initalize = false;
  engine::Ref<engine::Transform> cardTransform;
  engine::Vec3 rotationDelta;
  int savedIndex = 0;
  engine::Vec3 movementDelta;
  engine::Ref<engine::ui::Canvas> canvas;
  float shadowOffset = 20.0f;
  engine::Vec2 shadowDistance;
  engine::Ref<engine::ui::Canvas> shadowCanvas;
  engine::Ref<engine::Transform> shakeParent;
  engine::Ref<engine::Transform> tiltParent;
  engine::Ref<engine::ui::Image> cardImage;
  float followSpeed = 30.0f;
  float rotationAmount = 20.0f;
  float rotationSpeed = 20.0f;
  float autoTiltAmount = 30.0f;
  float manualTiltAmount = 20.0f;
  float tiltSpeed = 20.0f;
  bool scaleAnimations = true;
  float scaleOnHover = 1.15f;
  float scaleOnSelect = 1.25f;
  float scaleTransition = 0.15f;
  engine::Ease scaleEase = engine::Ease::OutBack;
  float selectPunchAmount = 20.0f;
  float hoverPunchAngle = 5.0f;
  float hoverTransition = 0.15f;
  bool swapAnimations = true;
  float swapRotationAngle = 30.0f;
  float swapTransition = 0.15f;
  int swapVibrato = 5;
  std::shared_ptr<CurveParameters> curve;
  float curveYOffset = 0.0f;
  float curveRotationOffset = 0.0f;
};

}  // namespace widgets

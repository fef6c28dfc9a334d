#pragma once
// A scroll view: dragging inside it moves `content` (normally a child of `viewport`, the
// visible window, which clips it with a RectMask2D) along the allowed axes. With Elastic
// movement the content can be pulled past its ends with growing resistance and springs
// back within about `elasticity` seconds; Clamped stops it at the ends; Unrestricted lets it
// go anywhere. With `inertia` a released drag keeps going and slows by `decelerationRate`
// per second. Time is real time. Listeners hear the normalized position whenever the
// content or the view moves: (0, 0) shows the bottom-left end, (1, 1) the top-right end.

#include <string_view>

#include "engine/data/listeners.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect.h"
#include "engine/core/component.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace engine::ui {

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  static constexpr std::string_view kTypeName = "ScrollRect";

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the scroll view's own rectangle when unset
  bool horizontal = true;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Listeners<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return isDragging_; }

  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAlong(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAlong(1, v); }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* ViewRect() const;
  void UpdateBounds();
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalizedAlong(int axis, float value);
  bool Scrolls(int axis) const { return axis == 0 ? horizontal : vertical; }

  Rect viewBounds_;
  Rect contentBounds_;
  Vec2 velocity_;
  bool isDragging_ = false;
  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  Vec2 prevPosition_;
  Rect prevViewBounds_;
  Rect prevContentBounds_;
  bool hasPrev_ = false;
};

}  // namespace engine::ui

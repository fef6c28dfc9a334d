#pragma once
// Tween shortcuts for the UI, on the tween engine's value tweens (ease out-quad unless set,
// and so on; see Tween). Each tween is owned by and targets what it animates, so killing
// the tweens of a rect transform (Tween::Kill(rect)) stops its anchored-position tweens
// with its transform tweens, and a destroyed target ends its tweens silently.
//
// A rect transform is a transform: its scale, rotation, punches and shakes use the
// transform shortcuts (Tween::Scale, Tween::LocalRotate, Tween::PunchScale, ...).

#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Slider;

class UiTween {
 public:
  // The anchored position, whole or one axis (the other axis stays free for other tweens).
  static TweenHandle AnchorPos(RectTransform& rect, Vec2 end, float duration);
  static TweenHandle AnchorPosX(RectTransform& rect, float end, float duration);
  static TweenHandle AnchorPosY(RectTransform& rect, float end, float duration);
  // The size (sizeDelta).
  static TweenHandle SizeDelta(RectTransform& rect, Vec2 end, float duration);
  // A canvas group's alpha.
  static TweenHandle Fade(CanvasGroup& group, float end, float duration);
  // An image's or label's colour (alpha included), or only its alpha.
  static TweenHandle Color(Graphic& graphic, engine::Color end, float duration);
  static TweenHandle Fade(Graphic& graphic, float end, float duration);
  // A slider's value, through SetValue (so its listeners hear each step).
  static TweenHandle Value(Slider& slider, float end, float duration);
};

}  // namespace engine::ui

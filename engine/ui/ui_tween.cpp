/*
 * Each shortcut hands Tween::To the animated object as target, a getter, a setter, the end value
 * and the duration. The getter and setter hold that object by reference, so they are valid only
 * while it lives; passing it as the target ties the tween to its lifetime.
 */
#include "engine/ui/ui_tween.h"

#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

namespace engine::ui {

TweenHandle UiTween::AnchorPos(RectTransform& rect, Vec2 end, float duration) {
  return Tween::To(
      &rect, [&rect] { return rect.anchoredPosition(); }, [&rect](Vec2 v) { rect.SetAnchoredPosition(v); }, end, duration);
}

// The setter reads y afresh at each step instead of keeping the y from creation, so other writers
// of y are not undone: if y went from 0 to 30 meanwhile, a step to x = 12 writes {12, 30}.
TweenHandle UiTween::AnchorPosX(RectTransform& rect, float end, float duration) {
  return Tween::To(
      &rect, [&rect] { return rect.anchoredPosition().x; }, [&rect](float x) { rect.SetAnchoredPosition({x, rect.anchoredPosition().y}); }, end,
      duration);
}

TweenHandle UiTween::AnchorPosY(RectTransform& rect, float end, float duration) {
  return Tween::To(
      &rect, [&rect] { return rect.anchoredPosition().y; }, [&rect](float y) { rect.SetAnchoredPosition({rect.anchoredPosition().x, y}); }, end,
      duration);
}

TweenHandle UiTween::SizeDelta(RectTransform& rect, Vec2 end, float duration) {
  return Tween::To(
      &rect, [&rect] { return rect.sizeDelta(); }, [&rect](Vec2 v) { rect.SetSizeDelta(v); }, end, duration);
}

TweenHandle UiTween::Fade(CanvasGroup& group, float end, float duration) {
  return Tween::To(
      &group, [&group] { return group.alpha; }, [&group](float a) { group.alpha = a; }, end, duration);
}

TweenHandle UiTween::Color(Graphic& graphic, engine::Color end, float duration) {
  return Tween::To(
      &graphic, [&graphic] { return graphic.color; }, [&graphic](engine::Color c) { graphic.color = c; }, end,
      duration);
}

// Steps touch only the alpha channel, so a red, green or blue written elsewhere during the fade
// survives.
TweenHandle UiTween::Fade(Graphic& graphic, float end, float duration) {
  return Tween::To(
      &graphic, [&graphic] { return graphic.color.a; }, [&graphic](float a) { graphic.color.a = a; }, end, duration);
}

TweenHandle UiTween::Value(Slider& slider, float end, float duration) {
  return Tween::To(
      &slider, [&slider] { return slider.value(); }, [&slider](float v) { slider.SetValue(v); }, end, duration);
}

}  // namespace engine::ui

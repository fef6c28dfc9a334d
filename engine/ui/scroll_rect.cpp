/*
 * Moves a content rectangle under a view by writing its anchored position, from drags, from
 * per-frame motion and from normalized-position setters. These work on two rectangles in the
 * view's local space: UpdateBounds refreshes them, and CalculateOffset tells how far the content
 * must shift to cover the view again. OnBeginDrag records a start that OnDrag measures from.
 * LateUpdate springs or coasts while no drag is on, samples the velocity during one, and tells
 * listeners last.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>
#include <limits>

#include "engine/data/register.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

namespace {
float& Along(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content pulled `overStretch` past its end shows, in a view of `viewSize`.
float RubberDelta(float overStretch, float viewSize) {
  // Written as a negated test so that NaN is turned away along with zero and negative sizes.
  if (!(viewSize > 0.0f)) return 0.0f;
  float sign = overStretch < 0.0f ? -1.0f : 1.0f;
  // The result nears the view's size however hard the pull. A pull of 100 in a view of 200 gives
  // (1 - 1 / 1.275) * 200, about 43.
  return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// A critically damped spring towards `target`, reaching it in about `smoothTime`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the elasticity is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  if (!(dt > 0.0f)) return current;
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) by a polynomial quotient, which stays between 0 and 1 even for a long
  // frame.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

// Takes the content's corners through world space into the view's space and boxes them, so rotated
// or scaled content is measured by its extent there. CurrentLocalToWorld is used so that an
// anchored position set a moment ago already counts. A view whose matrix has no inverse yields an
// empty rectangle.
Rect BoundsInView(const RectTransform& view, const RectTransform& content) {
  Affine3 inv;
  if (!RectLayout::CurrentLocalToWorld(view).Inverse(inv)) return {};
  Affine3 m = inv * RectLayout::CurrentLocalToWorld(content);
  Rect r = RectLayout::GetRect(content);
  Vec3 c[4] = {m.ApplyPoint({r.xMin(), r.yMin(), 0.0f}), m.ApplyPoint({r.xMax(), r.yMin(), 0.0f}),
               m.ApplyPoint({r.xMax(), r.yMax(), 0.0f}), m.ApplyPoint({r.xMin(), r.yMax(), 0.0f})};
  return Rect::Around(c);
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return gameObject().rectTransform();
}

// Must run after anything moves the content or view and before the bounds are read. Without a view
// or content the old bounds stay.
void ScrollRect::UpdateBounds() {
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (!view || !c) return;
  viewBounds_ = RectLayout::GetRect(*view);
  Rect b = BoundsInView(*view, *c);
  // Content smaller than the view measures as the view's size, grown about its pivot, so
  // short content rests at the end its pivot names.
  Vec2 size = b.size(), center = b.center();
  for (int a = 0; a < 2; ++a) {
    float excess = Along(viewBounds_.size(), a) - Along(size, a);
    if (excess > 0.0f) {
      // With a view 300 high, content 100 high and a pivot of 1, the excess of 200 lowers the
      // centre by 100: the top edge stays put and the growth goes below it.
      Along(center, a) -= excess * (Along(c->pivot(), a) - 0.5f);
      Along(size, a) = Along(viewBounds_.size(), a);
    }
  }
  contentBounds_ = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

// The correction needed once the content has moved by `delta`, zero where it still covers the
// view. With a view of 0 to 100 and content of -30 to 170, a delta of 50 leaves a gap of 20 at the
// left, so x is -20. UpdateBounds has made the content at least as large as the view, so closing
// one gap does not open another.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == ScrollMovementType::Unrestricted) return offset;
  Vec2 mn = contentBounds_.min() + delta, mx = contentBounds_.max() + delta;
  if (horizontal) {
    if (mn.x > viewBounds_.xMin())
      offset.x = viewBounds_.xMin() - mn.x;
    else if (mx.x < viewBounds_.xMax())
      offset.x = viewBounds_.xMax() - mx.x;
  }
  if (vertical) {
    if (mx.y < viewBounds_.yMax())
      offset.y = viewBounds_.yMax() - mx.y;
    else if (mn.y > viewBounds_.yMin())
      offset.y = viewBounds_.yMin() - mn.y;
  }
  return offset;
}

// An axis that is switched off keeps its present position, whatever `p` says. The bounds are
// refreshed after a move so that later reads in the same call match it.
void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) p.x = c->anchoredPosition().x;
  if (!vertical) p.y = c->anchoredPosition().y;
  if (p != c->anchoredPosition()) {
    c->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

Vec2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vec2 out;
  for (int a = 0; a < 2; ++a) {
    // The hidden length is what can be scrolled through. With a view of 0 to 100 and content of
    // -50 to 250, 200 is hidden and 50 of it lies before the view, giving 0.25.
    float hidden = Along(contentBounds_.size(), a) - Along(viewBounds_.size(), a);
    float viewMin = Along(viewBounds_.min(), a), contentMin = Along(contentBounds_.min(), a);
    // With nothing hidden there is no fraction to divide out, so the answer is only an end: 1 when
    // the content starts before the view, else 0.
    if (hidden <= 0.0f)
      Along(out, a) = viewMin > contentMin ? 1.0f : 0.0f;
    else
      Along(out, a) = (viewMin - contentMin) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedAlong(int axis, float value) {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  float hidden = Along(contentBounds_.size(), axis) - Along(viewBounds_.size(), axis);
  // Inverts normalizedPosition: the content's lower edge belongs `value` times the hidden length
  // before the view's. The value is not clamped, so one outside 0 to 1 places the content past an
  // end.
  float targetMin = Along(viewBounds_.min(), axis) - value * hidden;
  Vec2 p = c->anchoredPosition();
  float moved = Along(p, axis) + targetMin - Along(contentBounds_.min(), axis);
  // Differences up to 0.01 count as already there and leave the velocity alone.
  if (std::fabs(Along(p, axis) - moved) > 0.01f) {
    Along(p, axis) = moved;
    c->SetAnchoredPosition(p);
    // Otherwise LateUpdate would carry the content on from the place just set.
    velocity_ = {};
    UpdateBounds();
  }
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAlong(0, p.x);
  SetNormalizedAlong(1, p.y);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  // Coasting content stops here, before any drag has begun.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* view = ViewRect();
  if (data.button != PointerButton::Left || !IsActiveAndEnabled() || !view || !content) return;
  UpdateBounds();
  // The start is kept in the view's space, because the content's own space moves along with the
  // drag.
  if (!RectLayout::WorldPointToLocal(RectLayout::CurrentLocalToWorld(*view), data.position, pointerStartLocal_)) return;
  contentStartPosition_ = content->anchoredPosition();
  isDragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (!isDragging_ || data.button != PointerButton::Left || !IsActiveAndEnabled() || !view || !c) return;
  Vec2 local;
  if (!RectLayout::WorldPointToLocal(RectLayout::CurrentLocalToWorld(*view), data.position, local)) return;
  UpdateBounds();
  // Measured from the drag's start and not from the last event, so resistance and clamping do not
  // build up over many events.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vec2 offset = CalculateOffset(position - c->anchoredPosition());
  // This puts overshooting content exactly at its end; Elastic then gives back the damped part. An
  // offset of -100 in a view of 200 leaves it about 43 past the end.
  position += offset;
  if (movementType == ScrollMovementType::Elastic) {
    for (int a = 0; a < 2; ++a)
      if (Along(offset, a) != 0.0f)
        Along(position, a) -= RubberDelta(Along(offset, a), Along(viewBounds_.size(), a));
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  // The velocity is kept, since LateUpdate coasts on it after the release.
  isDragging_ = false;
}

void ScrollRect::OnDisable() {
  // OnDrag does nothing until a new OnBeginDrag, so a drag cut off here does not resume on
  // enabling.
  isDragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  // A zero delta asks how far the content is out of place now, for instance after a resize.
  Vec2 offset = CalculateOffset({});
  if (!isDragging_ && (offset != Vec2{} || velocity_ != Vec2{}) && dt > 0.0f) {
    Vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (!Scrolls(a)) {
        Along(velocity_, a) = 0.0f;
        continue;
      }
      if (movementType == ScrollMovementType::Elastic && Along(offset, a) != 0.0f) {
        float speed = Along(velocity_, a);
        float now = Along(position, a);
        // The spring's target is the content's end, and it takes precedence over inertia while the
        // content is past it.
        Along(position, a) = SmoothDamp(now, now + Along(offset, a), speed, elasticity, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        Along(velocity_, a) = speed;
      } else if (inertia) {
        // Raising the rate to the frame's time makes the slowing independent of frame rate: at
        // 0.135, a velocity of 1000 falls to 135 after one second.
        Along(velocity_, a) *= std::pow(decelerationRate, dt);
        // Below one unit per second the motion is cut off, as decay alone would only creep towards
        // zero.
        if (std::fabs(Along(velocity_, a)) < 1.0f) Along(velocity_, a) = 0.0f;
        Along(position, a) += Along(velocity_, a) * dt;
      } else {
        Along(velocity_, a) = 0.0f;
      }
    }
    // The bounds still describe the content before this step, so the delta is taken from its
    // present position.
    if (movementType == ScrollMovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  // Blends towards this frame's speed to even out jitter: a frame of 0.02 seconds counts for a
  // fifth, and one of 0.1 or more replaces the old velocity. It must come before prevPosition_ is
  // overwritten below.
  if (isDragging_ && inertia && dt > 0.0f) {
    Vec2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vec2::Lerp(velocity_, fresh, mathf::Clamp01(dt * 10.0f));
  }
  // The first pass only records a baseline. The new state is stored before listeners run, so a
  // move made by a listener differs from it and is reported next frame.
  if (!hasPrev_ || viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
      c->anchoredPosition() != prevPosition_) {
    bool first = !hasPrev_;
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    if (!first) onValueChanged.Invoke(normalizedPosition());
  }
}

ENGINE_REGISTER(ScrollRect) {
  // These numbers follow the enumerators' order in the header, so reordering them there needs a
  // matching change here.
  RegisterEnum<ScrollMovementType>("ScrollMovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  RegisterComponent<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("onValueChanged", &ScrollRect::onValueChanged)
      .Method("StopMovement", &ScrollRect::StopMovement)
      .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
      .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
}

}  // namespace engine::ui

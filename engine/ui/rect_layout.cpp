/*
 * Turns anchors, pivots and size deltas into rectangles, positions and matrices, and maps world
 * points back into local space. A rectangle depends on its parent's, so GetRect works up the tree
 * until it meets an object with no rect transform above it, whose parent rectangle counts as
 * empty. While UiSystem::Drawing() gives a system, a rectangle that system has laid out is used
 * instead of being worked out again.
 */
#include "engine/ui/rect_layout.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
const RectTransform* ParentRectTransform(const RectTransform& rt) {
  SceneObject* p = rt.gameObject().parent();
  return p ? p->rectTransform() : nullptr;
}
}  // namespace

Rect RectLayout::ParentRect(const RectTransform& rt) {
  const RectTransform* p = ParentRectTransform(rt);
  return p ? GetRect(*p) : Rect{};
}

Rect RectLayout::GetRect(const RectTransform& rt) {
  if (const UiSystem* ui = UiSystem::Drawing()) {
    Rect laidOut;
    if (ui->LaidOutRect(rt, laidOut)) return laidOut;
  }
  return RectIn(ParentRect(rt), rt);
}

// In a parent 200 wide, anchors 0.25 and 0.75 with a sizeDelta of 20 give a width of 120; pivot
// 0.5 then puts the left edge at -60.
Rect RectLayout::RectIn(const Rect& parent, const RectTransform& rt) {
  float w = parent.width * (rt.anchorMax().x - rt.anchorMin().x) + rt.sizeDelta().x;
  float h = parent.height * (rt.anchorMax().y - rt.anchorMin().y) + rt.sizeDelta().y;
  return {-rt.pivot().x * w, -rt.pivot().y * h, w, h};
}

Vec2 RectLayout::AnchorReference(const RectTransform& rt) { return AnchorReferenceIn(ParentRect(rt), rt); }

Vec2 RectLayout::AnchorReferenceIn(const Rect& parent, const RectTransform& rt) {
  // The reference lies between the anchors at the pivot's fraction, and anchoredPosition is
  // measured from it. Anchors 0 and 1 with pivot 0.5 give the parent's middle.
  float ax = mathf::LerpUnclamped(rt.anchorMin().x, rt.anchorMax().x, rt.pivot().x);
  float ay = mathf::LerpUnclamped(rt.anchorMin().y, rt.anchorMax().y, rt.pivot().y);
  return {parent.x + parent.width * ax, parent.y + parent.height * ay};
}

Vec3 RectLayout::LocalPositionFor(const RectTransform& rt) {
  Vec2 p = AnchorReference(rt) + rt.anchoredPosition();
  return {p.x, p.y, rt.localPosition().z};
}

Affine3 RectLayout::CurrentLocalToWorld(const Transform& t) {
  const auto* rt = dynamic_cast<const RectTransform*>(&t);
  // A rect transform's x and y are worked out afresh from its anchors here; only z comes from its
  // stored local position.
  Vec3 p = rt ? LocalPositionFor(*rt) : t.localPosition();
  Affine3 local = Affine3::Compose(p, t.localEulerAngles(), t.localScale());
  if (Transform* parent = t.parent()) return CurrentLocalToWorld(*parent) * local;
  return local;
}

void RectLayout::GetWorldCorners(const RectTransform& rt, Vec3 out[4]) {
  Rect r = GetRect(rt);
  Affine3 m = rt.LocalToWorld();
  // Corners run counter-clockwise from the lower left, as seen in local space.
  out[0] = m.ApplyPoint({r.xMin(), r.yMin(), 0.0f});
  out[1] = m.ApplyPoint({r.xMax(), r.yMin(), 0.0f});
  out[2] = m.ApplyPoint({r.xMax(), r.yMax(), 0.0f});
  out[3] = m.ApplyPoint({r.xMin(), r.yMax(), 0.0f});
}

// Solves RectIn's formula for sizeDelta: a width of 50 under a parent 200 wide with anchors 0 and
// 1 needs -150.
void RectLayout::SetSizeWithCurrentAnchors(RectTransform& rt, RectAxis axis, float size) {
  Rect parent = ParentRect(rt);
  Vec2 s = rt.sizeDelta();
  if (axis == RectAxis::Horizontal)
    s.x = size - parent.width * (rt.anchorMax().x - rt.anchorMin().x);
  else
    s.y = size - parent.height * (rt.anchorMax().y - rt.anchorMin().y);
  rt.SetSizeDelta(s);
}

bool RectLayout::WorldPointToLocal(const Transform& t, Vec2 worldXY, Vec2& local) {
  return WorldPointToLocal(t.LocalToWorld(), worldXY, local);
}

bool RectLayout::WorldPointToLocal(const Affine3& m, Vec2 worldXY, Vec2& local) {
  // Local (x, y, 0) lands at m*(x, y) + t in x and y; z does not matter to a view along z.
  float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  float det = a * d - b * c;
  float scale = std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d);
  // Comparing with the squared scale makes the test independent of how large the matrix entries
  // are. The negated form also turns away NaN and an all-zero matrix; `local` is then left
  // untouched.
  if (!(std::fabs(det) > 1e-6f * scale * scale)) return false;
  float px = worldXY.x - m.t.x, py = worldXY.y - m.t.y;
  local = {(d * px - b * py) / det, (a * py - c * px) / det};
  return true;
}

}  // namespace engine::ui

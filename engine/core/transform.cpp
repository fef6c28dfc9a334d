/*
 * Derives local and world matrices on demand from each object's stored position, Euler angles and
 * scale. Setters write their field and call Touch, which stamps a new version and marks the world
 * matrices of the object and everything below it stale. The next matrix request rebuilds from the
 * nearest fresh ancestor down. World-space setters convert into the parent's space first, and rect
 * offsets are turned into a size and an anchored position.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

namespace {
// One counter serves all transforms, so a later change has a higher number and the maximum along a
// parent chain identifies its latest change.
uint64_t g_transformVersion = 0;
}

Affine3 Affine3::operator*(const Affine3& o) const {
  Affine3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  // The product applies `o` first, so o's translation passes through this matrix before t is
  // added.
  r.t = ApplyVector(o.t) + t;
  return r;
}

bool Affine3::Inverse(Affine3& out) const {
  const auto& a = m;
  float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
              a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  // The limit is on the determinant, so a tiny uniform scale counts too: 0.00001 gives about
  // 1e-15. `out` is left untouched on failure.
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  Affine3 r;
  r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  // Solving p = M * q + t for q gives M^-1 * p - M^-1 * t, hence the negated translation.
  r.t = -r.ApplyVector(t);
  out = r;
  return true;
}

Affine3 Affine3::Compose(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
  Rotation3 rot = Rotation3::FromEuler(eulerDegrees);
  Affine3 a;
  // Scaling the columns of the rotation means scale acts first, along the object's own axes.
  for (int i = 0; i < 3; ++i) {
    a.m[i][0] = rot.m[i][0] * scale.x;
    a.m[i][1] = rot.m[i][1] * scale.y;
    a.m[i][2] = rot.m[i][2] * scale.z;
  }
  a.t = position;
  return a;
}

void Transform::MarkWorldStale() {
  // What is stale already has everything below it stale.
  if (isWorldStale_) return;
  isWorldStale_ = true;
  for (SceneObject* child : gameObject().children()) child->transform().MarkWorldStale();
}

void Transform::Touch() {
  version_ = ++g_transformVersion;
  MarkWorldStale();
  if (!isRect_) return;
  ++RectTransform::changes_;
  // The flag keeps a rect from being listed again on every write.
  if (!isListedAsWritten_) {
    WrittenRects().push_back(Id());
    isListedAsWritten_ = true;
  }
}

std::vector<ObjectId>& Transform::WrittenRects() {
  static std::vector<ObjectId> written;
  return written;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalEulerAngles(Vec3 e) {
  localEuler_ = e;
  Touch();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

Transform* Transform::parent() const {
  SceneObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

const Affine3& Transform::LocalMatrix() const {
  // The stamp is the version plus one, so a stamp of 0 cannot match even version 0.
  if (localMatrixStamp_ != version_ + 1) {
    localMatrix_ = Affine3::Compose(localPosition_, localEuler_, localScale_);
    localMatrixStamp_ = version_ + 1;
  }
  return localMatrix_;
}

const Affine3& Transform::LocalToWorld() const {
  uint64_t chainVersion = 0;
  return WorldMatrix(chainVersion);
}

const Affine3& Transform::WorldMatrix(uint64_t& chainVersion) const {
  if (isWorldStale_) {
    if (Transform* p = parent()) {
      uint64_t above = 0;
      worldMatrix_ = p->WorldMatrix(above) * LocalMatrix();
      // A parent at version 7 over a child at 4 gives 7, so a change in either shows.
      chainVersion_ = std::max(above, version_);
    } else {
      worldMatrix_ = LocalMatrix();
      chainVersion_ = version_;
    }
    // The parent was refreshed first, so no fresh transform sits below a stale one. The early
    // return in MarkWorldStale depends on this.
    isWorldStale_ = false;
  }
  chainVersion = chainVersion_;
  return worldMatrix_;
}

Affine3 Transform::WorldToLocal() const {
  Affine3 inv;
  if (!LocalToWorld().Inverse(inv)) {
    // A squashed axis has no inverse: fall back to undoing the translation only.
    inv = Affine3{};
    inv.t = -position();
  }
  return inv;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->TransformPoint(localPosition_);
  return localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  if (Transform* par = parent()) {
    Affine3 inv;
    if (par->LocalToWorld().Inverse(inv)) {
      localPosition_ = inv.ApplyPoint(p);
    } else {
      localPosition_ = localPosition_ + (p - position());
    }
  } else {
    localPosition_ = p;
  }
  Touch();
}

// Combines rotations only, without scale, so the transpose is a true inverse in SetEulerAngles.
static Rotation3 WorldRotation(const Transform& t) {
  Rotation3 r = Rotation3::FromEuler(t.localEulerAngles());
  if (Transform* p = t.parent()) return WorldRotation(*p) * r;
  return r;
}

Vec3 Transform::eulerAngles() const {
  if (parent() == nullptr) {
    auto wrap = [](float d) {
      float w = std::fmod(d, 360.0f);
      if (w < 0) w += 360.0f;
      // A tiny negative angle plus 360 can round to exactly 360 in float; this keeps the result
      // below it.
      if (w >= 360.0f) w -= 360.0f;
      return w;
    };
    return {wrap(localEuler_.x), wrap(localEuler_.y), wrap(localEuler_.z)};
  }
  Rotation3 w = WorldRotation(*this);
  return w.ToEuler();
}

void Transform::SetEulerAngles(Vec3 e) {
  if (Transform* p = parent()) {
    Rotation3 local = WorldRotation(*p).Transposed() * Rotation3::FromEuler(e);
    localEuler_ = local.ToEuler();
  } else {
    localEuler_ = e;
  }
  Touch();
}

Vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return Vec3::Scale(p->lossyScale(), localScale_);
  return localScale_;
}

Vec3 Transform::TransformDirection(Vec3 local) const {
  Rotation3 w = WorldRotation(*this);
  return w.Apply(local);
}

// Gives the number WorldMatrix would store, without rebuilding any matrix.
uint64_t Transform::WorldVersion() const {
  if (!isWorldStale_) return chainVersion_;
  uint64_t v = version_;
  for (Transform* p = parent(); p != nullptr; p = p->parent()) v = std::max(v, p->version_);
  return v;
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // The opposite edge is read before SetSizeDelta changes the size. With that edge at 10, v at 4
  // and pivot 0.5, the size is 6 and the position 4 + 3 = 7.
  const Vec2 oldMax = offsetMax();
  const Vec2 size = oldMax - v;
  SetSizeDelta(size);
  SetAnchoredPosition(v + Vec2{size.x * pivot_.x, size.y * pivot_.y});
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 oldMin = offsetMin();
  const Vec2 size = v - oldMin;
  SetSizeDelta(size);
  SetAnchoredPosition(oldMin + Vec2{size.x * pivot_.x, size.y * pivot_.y});
}

}  // namespace engine

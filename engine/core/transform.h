#pragma once
// Position, rotation and scale of a scene object relative to its parent. Positions and
// scales are 3-vectors (z included, zero scale allowed); rotations are Euler degrees
// applied z first, then x, then y. World values are derived through the parent chain.

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// An affine map: linear part then translation.
struct Affine3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 t;

  Vec3 ApplyPoint(Vec3 p) const { return ApplyVector(p) + t; }
  Vec3 ApplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Affine3 operator*(const Affine3& o) const;
  // The inverse; false when the map squashes an axis to nothing.
  bool Inverse(Affine3& out) const;
  static Affine3 Compose(Vec3 position, Vec3 eulerDegrees, Vec3 scale);
};

class Transform : public Component {
 public:
  static constexpr std::string_view kTypeName = "Transform";

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  void SetPosition(Vec3 p);
  // World rotation as Euler degrees (z, x, y order), each in [0, 360).
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 e);
  // The world rotation about z in degrees, the value 2D code mostly wants.
  float rotationZ() const { return eulerAngles().z; }
  // Product of the scales up the chain (exact while rotations are about z only).
  Vec3 lossyScale() const;

  const Affine3& LocalToWorld() const;
  // The same, with the WorldVersion it stands for: a cache of something placed by it is
  // still good while that version is.
  const Affine3& LocalToWorld(uint64_t& worldVersion) const { return WorldMatrix(worldVersion); }
  Affine3 WorldToLocal() const;
  Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().ApplyPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().ApplyPoint(world); }
  Vec3 TransformDirection(Vec3 local) const;
  Vec3 right() const { return TransformDirection({1, 0, 0}); }
  Vec3 up() const { return TransformDirection({0, 1, 0}); }
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

  Transform* parent() const;

  // Bumped by every write to this transform (and by re-parenting). Modules that mirror a
  // transform (physics bodies) compare it with what they saw last.
  uint64_t Version() const { return version_; }
  // The highest version of this transform and its parents: changes whenever the world
  // placement may have changed.
  uint64_t WorldVersion() const;

  // The rect transforms written since the UI last took them, each listed once, in every
  // world: the UI reads back the moves made through local positions from these alone,
  // rather than looking at every rect of every canvas. Whoever takes an entry clears it
  // with Unlist.
  static std::vector<ObjectId>& WrittenRects();
  void Unlist() { isListedAsWritten_ = false; }

 private:
  friend class SceneObject;
  friend class World;
  void Touch();
  const Affine3& LocalMatrix() const;
  // The world placement and, in `chainVersion`, the WorldVersion it stands for.
  const Affine3& WorldMatrix(uint64_t& chainVersion) const;
  // First, so it shares the object's first cache line: the UI's layout reads it of every
  // rect every frame and mostly nothing else.
  uint64_t version_ = 0;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Vec3 localScale_ = Vec3::One();
  bool isListedAsWritten_ = false;

 protected:
  bool isRect_ = false;

 private:
  // Composing a placement takes sines and cosines at every level of the chain, and drawing
  // asks for the same ones every frame. The local one is kept with the version it was made
  // from (plus one, so zero means never made). The world one, with the WorldVersion it
  // stands for, holds until `isWorldStale_`: a write here, or anywhere up the chain, or a
  // move under another parent, makes it and all below it stale. So a stale transform's
  // children are stale too, and a placement that holds is known without climbing the chain.
  mutable Affine3 localMatrix_;
  mutable Affine3 worldMatrix_;
  mutable uint64_t localMatrixStamp_ = 0;
  mutable uint64_t chainVersion_ = 0;
  mutable bool isWorldStale_ = true;
  // Makes this transform's world placement and everything below it stale.
  void MarkWorldStale();
};

// The transform of a UI object: the layout fields of a rectangle inside its parent's
// rectangle. The UI toolkit computes placement from them.
class RectTransform final : public Transform {
 public:
  static constexpr std::string_view kTypeName = "RectTransform";
  RectTransform() { isRect_ = true; }

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v) { Write(anchorMin_, v); }
  void SetAnchorMax(Vec2 v) { Write(anchorMax_, v); }
  void SetPivot(Vec2 v) { Write(pivot_, v); }
  void SetAnchoredPosition(Vec2 v) { Write(anchoredPosition_, v); }
  void SetSizeDelta(Vec2 v) { Write(sizeDelta_, v); }

  Vec2 offsetMin() const { return anchoredPosition_ - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }
  Vec2 offsetMax() const {
    return anchoredPosition_ + Vec2{sizeDelta_.x * (1.0f - pivot_.x), sizeDelta_.y * (1.0f - pivot_.y)};
  }
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // Counts, in every world, the writes that changed a rect's layout fields and the writes to
  // any rect's transform. While it stands still, no rect anywhere can have moved or been
  // resized, so the layout need not look at each one to find out.
  static uint64_t Changes() { return changes_; }
  // Asks for the layout fields' memory ahead of a walk that reads them.
  void PrefetchFields() const {
    __builtin_prefetch(&anchorMin_);
    __builtin_prefetch(&sizeDelta_);
  }

 private:
  friend class Transform;
  // A write of the same bits changes nothing, and is not counted: the layout writes what it
  // works out on every pass.
  static void Write(Vec2& field, Vec2 v) {
    if (std::bit_cast<uint64_t>(field) == std::bit_cast<uint64_t>(v)) return;
    field = v;
    ++changes_;
  }
  static inline uint64_t changes_ = 0;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_;
  Vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine

/*
 * Builds a list of offsets when the tween begins, then plays it back around the start value. Begin
 * reads the start value and fills the list for a punch or a shake; Render turns the eased fraction
 * into a point on the path, and RenderEnd writes the start value back.
 */
#include "engine/tween/path_tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"

namespace engine {

void PathTween::SetPunch(Vec3 punch, int vibrato, float elasticity) {
  kind_ = Kind::Punch;
  amount_ = punch;
  vibrato_ = vibrato;
  elasticity_ = elasticity;
}

void PathTween::SetShake(Vec3 strength, int vibrato, float randomness, bool fadeOut, ShakeRandomness mode) {
  kind_ = Kind::Shake;
  amount_ = strength;
  vibrato_ = vibrato;
  randomness_ = randomness;
  isFading_ = fadeOut;
  mode_ = mode;
}

int PathTween::SegmentCount() const {
  // A vibrato of 10 over 0.5 seconds gives 5 segments. The minimum of 2 keeps the divisor in
  // Begin's size() above zero, and the cap keeps the cast to int in range.
  float n = std::round(static_cast<float>(vibrato_) * duration);
  return n < 2.0f ? 2 : static_cast<int>(std::min(n, 100000.0f));
}

void PathTween::Begin() {
  Guard("tween getter", [&] { start_ = getter(); });
  if (IsFaulted()) return;
  int n = SegmentCount();
  // The loops below stop before the last entry, which stays zero and brings the path home.
  offsets_.assign(static_cast<size_t>(n), Vec3{});
  // Sizes fall linearly from the first offset to zero at the last.
  auto size = [n](int i) { return static_cast<float>(n - 1 - i) / static_cast<float>(n - 1); };
  if (kind_ == Kind::Punch) {
    for (int i = 0; i < n - 1; ++i) {
      // With 5 segments and elasticity 0.5 the factors are 1, -0.375, 0.5, -0.125 and 0.
      float swing = (i % 2 == 0) ? 1.0f : -elasticity_;
      offsets_[static_cast<size_t>(i)] = amount_ * (size(i) * swing);
    }
    return;
  }
  float angle = 0.0f;
  for (int i = 0; i < n - 1; ++i) {
    if (i == 0 || mode_ == ShakeRandomness::Full)
      angle = Random::Range(0.0f, 360.0f);
    else
      angle = angle - 180.0f + Random::Range(-randomness_, randomness_);
    float c = std::cos(angle * kDeg2Rad);
    float s = std::sin(angle * kDeg2Rad);
    float k = isFading_ ? size(i) : 1.0f;
    offsets_[static_cast<size_t>(i)] = Vec3{c * amount_.x, s * amount_.y, c * amount_.z} * k;
  }
}

Vec3 PathTween::OffsetAt(float fraction) const {
  if (offsets_.empty()) return {};
  fraction = mathf::Clamp01(fraction);
  float n = static_cast<float>(offsets_.size());
  float scaled = fraction * n;
  // At fraction 1 the floor equals n, one past the end, so it is held at the last segment with
  // local = 1. With 5 offsets, 0.5 gives segment 2, halfway from offsets_[1] to offsets_[2].
  auto seg = static_cast<size_t>(std::min(std::floor(scaled), n - 1.0f));
  float local = scaled - static_cast<float>(seg);
  Vec3 from = seg == 0 ? Vec3{} : offsets_[seg - 1];
  return Vec3::Lerp(from, offsets_[seg], local);
}

void PathTween::Write(Vec3 v) {
  Guard("tween setter", [&] { setter(v); });
}

void PathTween::Render(long cycle, double pos) {
  Vec3 o = OffsetAt(EasedAt(cycle, pos));
  // Only the offset is rounded; a fractional start value stays fractional.
  if (isSnapping) o = {std::round(o.x), std::round(o.y), std::round(o.z)};
  Write(start_ + o);
}

void PathTween::RenderEnd(long /*cycle*/) { Write(start_); }

}  // namespace engine

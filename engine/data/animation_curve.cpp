#include "engine/data/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The segment whose start is the last key at or before `time`; its end lies strictly after
  // it, so the segment is never of zero length.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool FieldCodecOf<AnimationCurve>::Read(void* field, const nlohmann::json& v, ReadContext& ctx) const {
  if (!v.is_array()) {
    ctx.Fail(Expected(), v);
    return false;
  }
  std::vector<Keyframe> keys;
  keys.reserve(v.size());
  bool ok = true;
  for (size_t i = 0; i < v.size(); ++i) {
    ReadScope scope(ctx, i);
    const nlohmann::json& key = v[i];
    bool good = key.is_array() && key.size() == 4 &&
                std::all_of(key.begin(), key.end(), [](const nlohmann::json& n) { return n.is_number(); });
    float parts[4] = {};
    for (size_t j = 0; good && j < 4; ++j) {
      parts[j] = static_cast<float>(key[j].get<double>());
      // A number past the float range would turn every value of its segment into NaN.
      good = std::isfinite(parts[j]);
    }
    if (!good) {
      ctx.Fail("a key [time, value, inTangent, outTangent] of four finite numbers", key);
      ok = false;
      continue;
    }
    keys.push_back({parts[0], parts[1], parts[2], parts[3]});
  }
  if (ok) *static_cast<AnimationCurve*>(field) = AnimationCurve(std::move(keys));
  return ok;
}

}  // namespace engine

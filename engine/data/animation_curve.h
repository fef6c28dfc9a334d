#pragma once
// A keyframe curve: keys of time, value and the slopes arriving at (in) and leaving (out) the
// key. Between two keys the value follows the cubic Hermite segment their values and slopes
// define; before the first key and after the last the end values hold. Scene data gives a curve
// as a list of keys: "swingCurve": [[0, 0, 0, 0], [1, 1, 0, 0]] (3t² − 2t³ from 0 to 1).

#include <string>
#include <vector>

#include "engine/data/field_codecs.h"

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time (keys of one time keep their order).
  AnimationCurve(std::vector<Keyframe> keys);
  AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

  // 0 for a curve without keys.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> keys_;
};

template <>
struct FieldCodecOf<AnimationCurve> : CopyByValue<AnimationCurve> {
  bool Read(void* field, const nlohmann::json& v, ReadContext& ctx) const override;
  std::string Expected() const override { return "a list of keys [time, value, inTangent, outTangent]"; }
};

}  // namespace engine

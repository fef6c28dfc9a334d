#pragma once
// The hand's shape, kept as a data asset: over the row (0 first slot, 1 last) `positioning`
// gives the arch's height and `rotation` the fan's turn; each is scaled by its influence
// and by the number of other cards in the row.

#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace widgets {

// Stand-in until the engine's keyframe curve is available.
struct HandCurve {
  struct Key {
    float time, value, inTangent, outTangent;
  };
  std::vector<Key> keys;
  float Evaluate(float t) const;
};

class CurveParameters : public engine::Asset {
 public:
  static constexpr std::string_view kTypeName = "CurveParameters";

  HandCurve positioning;
  float positioningInfluence = 0.1f;
  HandCurve rotation;
  float rotationInfluence = 10.0f;
};

}  // namespace widgets

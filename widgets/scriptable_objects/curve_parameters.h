#pragma once
// The hand's shape, kept as a data asset: over the row (0 first slot, 1 last) `positioning`
// gives the arch's height and `rotation` the fan's turn; each is scaled by its influence
// and by the number of other cards in the row.

#include <string_view>

#include "engine/core/asset.h"
#include "engine/data/animation_curve.h"

namespace widgets {

class CurveParameters : public engine::Asset {
 public:
  static constexpr std::string_view kTypeName = "CurveParameters";

  engine::AnimationCurve positioning;
  float positioningInfluence = 0.1f;
  engine::AnimationCurve rotation;
  float rotationInfluence = 10.0f;
};

}  // namespace widgets

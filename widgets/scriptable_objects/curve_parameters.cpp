#include "widgets/scriptable_objects/curve_parameters.h"

#include "engine/core/register.h"

namespace widgets {

float HandCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t > b.time) continue;
    float dt = b.time - a.time;
    float u = (t - a.time) / dt;
    float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * dt * a.outTangent + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * dt * b.inTangent;
  }
  return keys.back().value;
}

ENGINE_REGISTER(CurveParameters) {
  engine::RegisterAsset<CurveParameters>("CurveParameters")
      .Field("positioningInfluence", &CurveParameters::positioningInfluence)
      .Field("rotationInfluence", &CurveParameters::rotationInfluence);
}

}  // namespace widgets

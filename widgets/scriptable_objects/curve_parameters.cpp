/*
 * Registers the hand's curves and their influences by name, for the asset that CardVisual reads to
 * arch and fan its cards.
 */
#include "widgets/scriptable_objects/curve_parameters.h"

#include "engine/data/register.h"

namespace widgets {

ENGINE_REGISTER(CurveParameters) {
  engine::RegisterAsset<CurveParameters>("CurveParameters")
      .Field("positioning", &CurveParameters::positioning)
      .Field("positioningInfluence", &CurveParameters::positioningInfluence)
      .Field("rotation", &CurveParameters::rotation)
      .Field("rotationInfluence", &CurveParameters::rotationInfluence);
}

}  // namespace widgets

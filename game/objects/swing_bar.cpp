/*
 * Maps the meter value linearly onto the needle's local z rotation, so 25 gives 45 degrees;
 * nothing is clamped, and 110 would give 198.
 */
#include "game/objects/swing_bar.h"

#include "engine/data/register.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"

namespace game {

void SwingBar::PercentageChanged(float value) {
  button->SetLocalEulerAngles({0.0f, 0.0f, value / 100.0f * 180.0f});
}

ENGINE_REGISTER(SwingBar) {
  engine::RegisterComponent<SwingBar>("SwingBar")
      .Field("bar_", &SwingBar::bar_)
      .Field("button", &SwingBar::button)
      .Field("_swingPercentage", &SwingBar::_swingPercentage);
}

}  // namespace game

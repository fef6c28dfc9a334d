#pragma once
// Slides the announcer banner in from the side, rests it, slides it out the other way and
// switches it off, each time the banner is switched on. An announcement made while the banner
// is already showing changes only what it shows, not its schedule.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween_handle.h"

namespace game {

class StateComponentAnimation : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "StateComponentAnimation";

  float moveDuration = 0.5f;
  float stayDuration = 1.5f;
  // Between the resting place and each off-screen place, along the local x axis.
  float offscreenOffset = 1000.0f;
  float punchScale = 0.2f;
  float punchDuration = 0.4f;

  void Wake() override;
  void OnEnable() override;

 private:
  void ResetUIState();
  void PlayActivateAnimation();

  // Where and how large the scene put the banner: its resting place.
  engine::Vec3 originalPosition;
  engine::Vec3 originalScale;
};

}  // namespace game

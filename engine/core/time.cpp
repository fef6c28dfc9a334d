/*
 * Advances the game and unscaled clocks each frame, and swaps in a step's time during physics,
 * restoring the frame's afterwards.
 */
#include "engine/core/time.h"

namespace engine {

void Time::BeginFrame(double dt, double unscaledDt) {
  ++frameCount_;
  // Counts from frameStartTime_, so a physics step's time never carries over.
  time_ = frameStartTime_ + dt * timeScale_;
  frameStartTime_ = time_;
  unscaledTime_ += unscaledDt;
  deltaTime_ = static_cast<float>(dt * timeScale_);
  unscaledDeltaTime_ = static_cast<float>(unscaledDt);
}

void Time::SetPhysicsStep(bool inside, double stepTime) {
  inPhysicsStep_ = inside;
  time_ = inside ? stepTime : frameStartTime_;
}

void Time::Reset() {
  time_ = frameStartTime_ = unscaledTime_ = 0.0;
  deltaTime_ = unscaledDeltaTime_ = 0.0f;
  frameCount_ = 0;
  inPhysicsStep_ = false;
}

}  // namespace engine

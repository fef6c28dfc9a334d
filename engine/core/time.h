#pragma once
// The two clocks of a run. Game time and unscaled time both count from the start of the run
// and are never reset by scene loads; the game never changes the time scale, but code says
// which clock it means.

#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;

  // Game time at the start of the current frame (during a physics step: that step's time).
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  // Seconds since the previous frame; inside a physics step, the fixed step.
  static float deltaTime() { return inPhysicsStep_ ? kFixedDeltaTime : deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedDeltaTime() { return kFixedDeltaTime; }
  static float timeScale() { return timeScale_; }
  static int64_t frameCount() { return frameCount_; }
  static bool inPhysicsStep() { return inPhysicsStep_; }

  // For the frame loop only.
  static void BeginFrame(double dt, double unscaledDt);
  static void SetPhysicsStep(bool inside, double stepTime);
  static void Reset();

 private:
  static inline double time_ = 0.0;
  static inline double frameStartTime_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline float deltaTime_ = 0.0f;
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline float timeScale_ = 1.0f;
  static inline int64_t frameCount_ = 0;
  static inline bool inPhysicsStep_ = false;
};

}  // namespace engine

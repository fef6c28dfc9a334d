#pragma once
// How the app paces its frames. With a vsync count above 0 the app presents on every n-th
// vertical blank. With 0 it waits out `targetFrameRate` frames a second itself, or, at -1
// (the default), leaves the pace to the platform: one frame per vertical blank.

namespace engine {

class FramePacing {
 public:
  static void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
  static int targetFrameRate() { return targetFrameRate_; }
  static void SetVSyncCount(int count) { vSyncCount_ = count < 0 ? 0 : count; }
  static int vSyncCount() { return vSyncCount_; }

  // The swap interval to present with.
  static int SwapInterval() { return vSyncCount_ > 0 ? vSyncCount_ : (targetFrameRate_ > 0 ? 0 : 1); }
  // Seconds a frame should last when the app waits itself; 0 for no wait.
  static double FrameSeconds() { return vSyncCount_ == 0 && targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 0.0; }

 private:
  static inline int targetFrameRate_ = -1;
  static inline int vSyncCount_ = 0;
};

}  // namespace engine

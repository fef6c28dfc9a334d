#pragma once
// The waits a routine can co_await. Each resumes at a fixed point of the frame:
//
//   co_await Seconds(0.5f);          // after Update, in the first frame whose game time is
//                                    // at least the start plus 0.5 (never the same frame;
//                                    // Seconds(0) is the next frame). Inside a physics
//                                    // step the start is that step's time.
//   co_await SecondsUnscaled(1.0f);  // the same on the unscaled clock
//   co_await NextFrame();            // after Update of the next frame
//   co_await NextPhysicsStep();      // at the end of the next physics step (the current
//                                    // one when awaited inside a step before its end)
//   co_await EndOfFrame();           // after drawing, in this frame (or the next one when
//                                    // that point has passed)
//   co_await Until([&] { return door->isOpen; });   // checked after Update, every frame
//   co_await While([&] { return body->IsMoving(); }); // from the frame after the wait began
//
// The predicates run as part of the routine: an exception from one ends the routine.

#include <functional>
#include <utility>

#include "engine/routine/routine.h"

namespace engine {

class Seconds {
 public:
  explicit Seconds(float seconds) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForTime(h, seconds_, false); }
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

class SecondsUnscaled {
 public:
  explicit SecondsUnscaled(float seconds) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForTime(h, seconds_, true); }
  void await_resume() const noexcept {}

 private:
  float seconds_;
};

class NextFrame {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForFrame(h); }
  void await_resume() const noexcept {}
};

class NextPhysicsStep {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForPhysicsStep(h); }
  void await_resume() const noexcept {}
};

class EndOfFrame {
 public:
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SuspendForEndOfFrame(h); }
  void await_resume() const noexcept {}
};

// Resumes once `predicate` returns true.
class Until {
 public:
  explicit Until(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendForPoll(h, [](const void* self) { return static_cast<const Until*>(self)->predicate_(); }, this);
  }
  void await_resume() const noexcept {}

 private:
  std::function<bool()> predicate_;
};

// Resumes once `predicate` returns false.
class While {
 public:
  explicit While(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SuspendForPoll(h, [](const void* self) { return !static_cast<const While*>(self)->predicate_(); }, this);
  }
  void await_resume() const noexcept {}

 private:
  std::function<bool()> predicate_;
};

}  // namespace engine

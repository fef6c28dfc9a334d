#pragma once
// The shared part of every tween and sequence: options, callbacks, the clock (delay,
// duration, loops) and the rules for starting, completing and dying. Game code never
// touches this directly; it holds a TweenHandle. The kinds of tween (a value through a
// getter and setter, a punch or shake path, a sequence) fill in Begin and Render.
//
// Time: a top-level tween accumulates the deltas its list gives it; a tween nested in a
// sequence is told its local time by the sequence. Either way the tween's own rules are
// the same: nothing happens during the delay; the first time past it the start values are
// read and OnStart runs; then each update writes the value of the current loop cycle and
// runs OnUpdate; reaching the end of the last cycle writes the exact end value and runs
// OnUpdate and OnComplete (and, for a top-level tween, OnKill, and it dies).

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_key.h"

namespace engine {

enum class LoopType {
  Restart,  // every cycle runs from the start to the end
  Yoyo,     // odd cycles run back from the end to the start
};

class SequenceCore;

class TweenCore {
 public:
  enum class State { Alive, Finishing, Dead };
  // How far GotoNested got.
  enum class Step { Waiting, Running, Ended, Stopped };

  // Times within this of a boundary count as on it: the frame clock's float deltas must
  // not leave a tween one frame short of its end.
  static constexpr double kTimeEpsilon = 1e-6;

  TweenCore() = default;
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Options. Set them when the tween is made, before its first update.
  float duration = 0.0f;
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  float easeParam = kDefaultOvershoot;
  float easePeriod = 0.0f;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  bool isUnscaled = false;
  TweenKey target;
  TweenKey id;
  std::function<void()> onStart, onUpdate, onComplete, onKill;

  // The owner's death (and the target's, when the target is an object) kills the tween
  // silently. `extraAlive`, when set, is one more thing that must still exist.
  void SetOwner(const Object* owner);
  std::function<bool()> extraAlive;
  bool TargetsAlive() const;

  State state() const { return state_; }
  bool IsDead() const { return state_ == State::Dead; }
  bool IsBegun() const { return begun_; }
  bool IsFaulted() const { return faulted_; }
  SequenceCore* parent() const { return parent_; }
  const TweenCore* Root() const;
  // Loops as they count inside a sequence: endless counts as one.
  int EffectiveLoops() const { return loops < 0 ? 1 : (loops == 0 ? 1 : loops); }
  // Delay plus every loop: the room the tween takes in a sequence.
  double Span() const { return static_cast<double>(delay) + static_cast<double>(duration) * EffectiveLoops(); }

  // Top-level control.
  void Advance(double dt);
  void Kill(bool complete);
  void Complete(bool withCallbacks);
  // Dies with no callbacks (its owner or target is gone, or its getter or setter failed).
  void KillSilently() { MarkDead(); }

  // For sequences.
  Step GotoNested(double localTime);
  void SampleNested(double localTime);
  virtual void RewindNested() {}
  void SetParent(SequenceCore* p) { parent_ = p; }

  int64_t createdFrame = 0;

 protected:
  // Reads the start values (a getter, a shake's random path).
  virtual void Begin() = 0;
  // Writes the value at `pos` seconds into loop cycle `cycle`.
  virtual void Render(long cycle, double pos) = 0;
  // Writes the exact value at the end of loop cycle `cycle`.
  virtual void RenderEnd(long cycle) = 0;
  virtual void MarkDead() { state_ = State::Dead; }

  bool IsBackward(long cycle) const { return loopType == LoopType::Yoyo && (cycle % 2) != 0; }
  // The time along the forward timeline: yoyo cycles run it backwards.
  float Timeline(long cycle, double pos) const {
    return static_cast<float>(IsBackward(cycle) ? static_cast<double>(duration) - pos : pos);
  }
  // The eased fraction at `pos` into `cycle`.
  float EasedAt(long cycle, double pos) const {
    return EaseValue(ease, Timeline(cycle, pos), duration, easeParam, easePeriod);
  }

  // A callback, through the guard; nothing while the whole tree completes without callbacks.
  void Call(const std::function<void()>& fn, std::string_view name) const;
  // A getter or setter call: if it throws, the tween is faulted and stops writing.
  template <typename F>
  void Guard(std::string_view what, F&& f) {
    if (faulted_) return;
    bool ok = false;
    CallGuarded(LogTarget(), what, [&] {
      f();
      ok = true;
    });
    if (!ok) faulted_ = true;
  }
  // Stop processing: this tree died, or this tween faulted.
  bool Halted() const { return faulted_ || Root()->state_ == State::Dead; }
  const Object* LogTarget() const;

 private:
  // Moves to `t` seconds since the tween was placed (its delay included).
  Step Goto(double t);
  Step End(long cycle);
  long CurrentCycle() const;

  State state_ = State::Alive;
  bool begun_ = false;
  bool faulted_ = false;
  bool muted_ = false;  // completing without callbacks
  bool hasOwner_ = false;
  ObjectId owner_;
  double time_ = 0.0;  // since the tween was placed, delay included
  SequenceCore* parent_ = nullptr;
};

}  // namespace engine

#pragma once
// Handles to tweens and sequences. A handle is a small value, safe to keep after its tween
// has died (it then reads inactive and done, and every operation does nothing). The
// option setters return the handle, so options chain:
//
//   Tween::LocalMoveX(t, 0, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(...)
//
// Options are meant for the moment a tween is made, before its first update.

#include <functional>
#include <memory>
#include <string>

#include "engine/tween/ease.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/tween_key.h"

namespace engine {

class TweenHandleBase {
 public:
  TweenHandleBase() = default;
  explicit TweenHandleBase(const std::shared_ptr<TweenCore>& core) : core_(core) {}

  // Alive: not completed, not killed, and its owner and target still exist. A tween inside
  // a sequence is alive as long as its sequence is.
  bool IsActive() const;
  // Tweens cannot be paused, so a tween plays exactly while it is active (its delay included).
  bool IsPlaying() const { return IsActive(); }
  // Completed or killed (or never made): what waiting on a tween waits for.
  bool IsDone() const { return !IsActive(); }

  // Stops the tween where it stands and runs OnKill; with `complete`, completes it with
  // its callbacks first. A tween inside a sequence is controlled through its sequence, so
  // on it these do nothing.
  void Kill(bool complete = false) const;
  // Jumps to the end (an endless loop to the end of its current cycle), writes the end
  // value and, with callbacks, runs OnStart (if not yet started), OnUpdate, OnComplete and
  // OnKill. Without callbacks none of them runs.
  void Complete(bool withCallbacks = true) const;

  // For modules that build on tweens.
  std::shared_ptr<TweenCore> Core() const { return core_.lock(); }

 protected:
  std::weak_ptr<TweenCore> core_;
};

template <typename Self>
class TweenOptions : public TweenHandleBase {
 public:
  using TweenHandleBase::TweenHandleBase;

  // `overshootOrAmplitude`: the back eases' overshoot or the elastic eases' amplitude;
  // `period`: the elastic period in seconds (zero: 0.3 x duration).
  Self SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f) const {
    return Edit([&](TweenCore& c) {
      c.ease = ease;
      c.easeParam = overshootOrAmplitude;
      c.easePeriod = period;
    });
  }
  Self SetDelay(float seconds) const {
    return Edit([&](TweenCore& c) { c.delay = seconds > 0.0f ? seconds : 0.0f; });
  }
  // `loops` cycles in all (1: play once); -1 loops forever.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
    return Edit([&](TweenCore& c) {
      c.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
      c.loopType = type;
    });
  }
  // Runs on real time instead of game time.
  Self SetUpdate(bool unscaled) const {
    return Edit([&](TweenCore& c) { c.isUnscaled = unscaled; });
  }
  Self SetId(const TweenKey& id) const {
    return Edit([&](TweenCore& c) { c.id = id; });
  }
  // A target object's destruction kills the tween silently, as the owner's does.
  Self SetTarget(const TweenKey& target) const {
    return Edit([&](TweenCore& c) { c.target = target; });
  }
  Self OnStart(std::function<void()> fn) const {
    return Edit([&](TweenCore& c) { c.onStart = std::move(fn); });
  }
  Self OnUpdate(std::function<void()> fn) const {
    return Edit([&](TweenCore& c) { c.onUpdate = std::move(fn); });
  }
  Self OnComplete(std::function<void()> fn) const {
    return Edit([&](TweenCore& c) { c.onComplete = std::move(fn); });
  }
  Self OnKill(std::function<void()> fn) const {
    return Edit([&](TweenCore& c) { c.onKill = std::move(fn); });
  }

 private:
  template <typename F>
  Self Edit(F&& f) const {
    if (auto c = core_.lock()) f(*c);
    return static_cast<const Self&>(*this);
  }
};

class TweenHandle : public TweenOptions<TweenHandle> {
 public:
  using TweenOptions<TweenHandle>::TweenOptions;
};

class SequenceHandle : public TweenOptions<SequenceHandle> {
 public:
  using TweenOptions<SequenceHandle>::TweenOptions;

  // At the end of the sequence so far.
  SequenceHandle Append(const TweenHandleBase& tween) const;
  // At the same place as the step placed last.
  SequenceHandle Join(const TweenHandleBase& tween) const;
  // At `atTime` seconds from the sequence's start.
  SequenceHandle Insert(float atTime, const TweenHandleBase& tween) const;
  // Lengthens the sequence by `seconds` of nothing.
  SequenceHandle AppendInterval(float seconds) const;
  SequenceHandle AppendCallback(std::function<void()> fn) const;
  SequenceHandle InsertCallback(float atTime, std::function<void()> fn) const;
  // The length of one cycle so far.
  float Length() const;

  operator TweenHandle() const { return TweenHandle(core_.lock()); }  // NOLINT: a sequence is a tween
};

}  // namespace engine

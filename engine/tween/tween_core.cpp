/*
 * Runs a tween's clock and life cycle, leaving the reading and writing of values to the virtual
 * Begin, Render and RenderEnd. Advance drives a top-level tween and GotoNested one inside a
 * sequence; both go through Goto, which waits out the delay, begins once, then renders a cycle or
 * hands over to End. Callbacks and setters may kill the tween, so Halted is tested after them
 * before going on.
 */
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/sequence_core.h"

namespace engine {

// Keeps the id, not the pointer, so a destroyed owner can still be tested. The flag tells having
// no owner apart from having a dead one.
void TweenCore::SetOwner(const Object* owner) {
  hasOwner_ = owner != nullptr;
  owner_ = owner ? owner->Id() : ObjectId{};
}

bool TweenCore::TargetsAlive() const {
  if (hasOwner_ && !Object::IsAlive(owner_)) return false;
  if (target.kind() == TweenKey::Kind::Object && !Object::IsAlive(target.objectId())) return false;
  if (extraAlive && !extraAlive()) return false;
  return true;
}

const TweenCore* TweenCore::Root() const {
  const TweenCore* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

const Object* TweenCore::LogTarget() const {
  if (hasOwner_) return Object::Resolve(owner_);
  if (target.kind() == TweenKey::Kind::Object) return Object::Resolve(target.objectId());
  if (parent_ != nullptr) return static_cast<const TweenCore*>(parent_)->LogTarget();
  return nullptr;
}

// Muting is read from the root, so completing a sequence without callbacks silences its steps too.
void TweenCore::Call(const std::function<void()>& fn, std::string_view name) const {
  if (!fn || Root()->muted_) return;
  CallGuarded(LogTarget(), name, fn);
}

long TweenCore::CurrentCycle() const {
  if (duration <= 0.0f) return 0;
  double e = std::max(0.0, time_ - static_cast<double>(delay));
  long cycle = static_cast<long>(std::floor(e / static_cast<double>(duration)));
  int n = parent_ ? EffectiveLoops() : loops;
  // The exact end belongs to the last cycle: duration 2, three loops and 6 seconds elapsed give 3,
  // clamped to 2.
  if (n > 0 && cycle > n - 1) cycle = n - 1;
  return cycle;
}

TweenCore::Step TweenCore::Goto(double t) {
  time_ = t;
  if (!begun_) {
    if (t + kTimeEpsilon < static_cast<double>(delay)) return Step::Waiting;
    // Set before Begin, so a Complete called from inside the getter does not begin the tween
    // again.
    begun_ = true;
    Begin();
    if (Halted()) return Step::Stopped;
    Call(onStart, "OnStart");
    if (Halted()) return Step::Stopped;
  }
  double e = std::max(0.0, t - static_cast<double>(delay));
  double d = duration;
  int n = parent_ ? EffectiveLoops() : loops;
  // Must come before the division by d below; a zero duration ends at once even with endless
  // loops.
  if (d <= 0.0) return End(0);
  if (n > 0 && e + kTimeEpsilon >= d * n) return End(n - 1);
  // With d 0.5 and e 1.2 this is cycle 2, rendered at 0.2 seconds.
  long cycle = static_cast<long>(std::floor(e / d));
  Render(cycle, e - static_cast<double>(cycle) * d);
  if (Halted()) return Step::Stopped;
  Call(onUpdate, "OnUpdate");
  return Halted() ? Step::Stopped : Step::Running;
}

TweenCore::Step TweenCore::End(long cycle) {
  // From here a top-level tween is on its way out: kills and completes asked for by its
  // own callbacks change nothing.
  if (parent_ == nullptr) state_ = State::Finishing;
  RenderEnd(cycle);
  if (Halted()) return Step::Stopped;
  Call(onUpdate, "OnUpdate");
  if (Halted()) return Step::Stopped;
  Call(onComplete, "OnComplete");
  return Halted() ? Step::Stopped : Step::Ended;
}

void TweenCore::Advance(double dt) {
  if (state_ != State::Alive || parent_ != nullptr) return;
  Step s = Goto(time_ + dt);
  if (s == Step::Ended) Call(onKill, "OnKill");
  // A faulted tween dies here without OnKill, since its step is Stopped and not Ended.
  if (s == Step::Ended || faulted_ || state_ == State::Finishing) MarkDead();
}

void TweenCore::Complete(bool withCallbacks) {
  if (parent_ != nullptr || state_ != State::Alive) return;
  if (!TargetsAlive()) {
    MarkDead();
    return;
  }
  // Set before any callback runs, so a Kill or Complete made from one returns at once.
  state_ = State::Finishing;
  muted_ = !withCallbacks;
  if (!begun_) {
    begun_ = true;
    Begin();
    if (faulted_) {
      MarkDead();
      return;
    }
    Call(onStart, "OnStart");
  }
  // An endless loop ends its current cycle; a counted one its last.
  long cycle = duration <= 0.0f ? 0 : (loops < 0 ? CurrentCycle() : loops - 1);
  End(cycle);
  if (!faulted_) Call(onKill, "OnKill");
  MarkDead();
}

void TweenCore::Kill(bool complete) {
  if (complete) {
    Complete(true);
    return;
  }
  if (parent_ != nullptr || state_ != State::Alive) return;
  bool alive = TargetsAlive();
  // Marked dead before OnKill, so the handle already reads inactive inside the callback and a
  // second Kill does nothing.
  MarkDead();
  if (alive) Call(onKill, "OnKill");
}

TweenCore::Step TweenCore::GotoNested(double localTime) {
  if (state_ == State::Dead || faulted_) return Step::Stopped;
  return Goto(localTime);
}

// Rewrites the value for a given time without starting or completing the tween; OnUpdate is the
// only callback it runs.
void TweenCore::SampleNested(double localTime) {
  if (!begun_ || Halted()) return;
  time_ = localTime;
  double e = std::max(0.0, localTime - static_cast<double>(delay));
  double d = duration;
  int n = EffectiveLoops();
  if (d <= 0.0 || e + kTimeEpsilon >= d * n) {
    RenderEnd(n - 1);
  } else {
    long cycle = static_cast<long>(std::floor(e / d));
    Render(cycle, e - static_cast<double>(cycle) * d);
  }
  if (!Halted()) Call(onUpdate, "OnUpdate");
}

}  // namespace engine

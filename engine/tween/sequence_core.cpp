/*
 * Keeps tweens and callbacks sorted by place and plays them from one position. Placing is allowed
 * only before the sequence starts, and every change to length_ is copied to duration. Render and
 * RenderEnd both go through AdvanceTo, which finishes each crossed cycle before it plays the
 * current one, forward or backward.
 */
#include "engine/tween/sequence_core.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

bool SequenceCore::CanChange() const {
  if (IsBegun() || IsDead()) {
    Log::Warning("A sequence cannot change once it has started; the step is ignored");
    return false;
  }
  return true;
}

void SequenceCore::Insert(Item item) {
  // upper_bound lands after the items with an equal place, which keeps ties in adding order.
  auto it = std::upper_bound(items_.begin(), items_.end(), item.at,
                             [](double at, const Item& i) { return at < i.at; });
  items_.insert(it, std::move(item));
}

bool SequenceCore::Place(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!CanChange()) return false;
  if (!tween || tween->IsDead() || tween->IsBegun() || tween->parent() != nullptr || tween.get() == this) {
    Log::Warning("Only a tween that has not yet run and belongs to no sequence can join a sequence; it is ignored");
    return false;
  }
  // Walks up through the enclosing sequences, since placing one of them here would close a loop of
  // parents.
  for (const TweenCore* p = this; p != nullptr; p = p->parent())
    if (p == tween.get()) {
      Log::Warning("A sequence cannot contain itself; the step is ignored");
      return false;
    }
  if (tween->loops < 0) {
    Log::Warning("An endless loop inside a sequence plays once");
    tween->loops = 1;
  }
  at = std::max(0.0, at);
  tween->SetParent(this);
  Item item;
  item.at = at;
  item.tween = tween;
  Insert(std::move(item));
  // Only tweens move the join point; callbacks and intervals leave it alone.
  lastPlaced_ = at;
  // A tween that fits inside leaves the length alone: at 0.5 with a span of 1, a length of 2 stays
  // 2.
  length_ = std::max(length_, at + tween->Span());
  duration = static_cast<float>(length_);
  return true;
}

void SequenceCore::PlaceCallback(double at, std::function<void()> fn) {
  if (!CanChange()) return;
  at = std::max(0.0, at);
  Item item;
  item.at = at;
  item.callback = std::move(fn);
  Insert(std::move(item));
  length_ = std::max(length_, at);
  duration = static_cast<float>(length_);
}

void SequenceCore::AddInterval(double seconds) {
  if (!CanChange()) return;
  length_ += std::max(0.0, seconds);
  duration = static_cast<float>(length_);
}

// isSkipped is left set, so a step whose target died or that faulted stays out of later cycles
// too.
void SequenceCore::ResetCycle() {
  for (Item& i : items_) {
    i.isDoneThisCycle = false;
    if (i.tween) i.tween->RewindNested();
  }
}

// The next AdvanceTo sees -1 and resets the items, so a nested sequence plays afresh in each cycle
// of its parent.
void SequenceCore::RewindNested() { cycle_ = -1; }

void SequenceCore::Render(long cycle, double pos) { AdvanceTo(cycle, pos); }

void SequenceCore::RenderEnd(long cycle) { AdvanceTo(cycle, length_); }

// Going from cycle 0 to cycle 2 at 0.3 runs cycles 0 and 1 to their full length, resetting the
// items after each, and then runs cycle 2 to 0.3.
void SequenceCore::AdvanceTo(long cycle, double pos) {
  if (cycle_ < 0) {
    cycle_ = 0;
    ResetCycle();
  }
  while (cycle_ < cycle) {
    RunCycle(cycle_, length_);
    if (Halted()) return;
    ++cycle_;
    ResetCycle();
  }
  RunCycle(cycle_, pos);
}

void SequenceCore::RunCycle(long cycle, double pos) {
  if (IsBackward(cycle))
    Backward(length_ - pos);
  else
    Forward(pos);
}

void SequenceCore::Forward(double pos) {
  // Index loop: the items never change once the sequence runs, but callbacks may run
  // anything, so nothing is held across them but the index.
  for (size_t k = 0; k < items_.size(); ++k) {
    if (Halted()) return;
    Item& item = items_[k];
    // Items are sorted, so the first one not yet reached ends the pass. The epsilon keeps rounding
    // from delaying a step.
    if (pos + kTimeEpsilon < item.at) break;
    if (item.isDoneThisCycle || item.isSkipped) continue;
    if (item.callback) {
      // Marked before the call, so a callback that leads back into this loop does not run again.
      item.isDoneThisCycle = true;
      Call(item.callback, "sequence callback");
      continue;
    }
    TweenCore& t = *item.tween;
    if (!t.TargetsAlive()) {
      item.isSkipped = true;
      t.KillSilently();
      continue;
    }
    Step s = t.GotoNested(pos - item.at);
    if (s == Step::Ended) item.isDoneThisCycle = true;
    if (t.IsFaulted()) item.isSkipped = true;
  }
}

void SequenceCore::Backward(double pos) {
  // Last to first, so when several tweens share a value the earliest one writes last. No item is
  // passed over for its place, so a tween placed after pos is sampled at a negative time.
  for (size_t k = items_.size(); k-- > 0;) {
    if (Halted()) return;
    Item& item = items_[k];
    if (item.callback || item.isSkipped) continue;
    TweenCore& t = *item.tween;
    if (!t.TargetsAlive()) {
      item.isSkipped = true;
      t.KillSilently();
      continue;
    }
    t.SampleNested(pos - item.at);
    if (t.IsFaulted()) item.isSkipped = true;
  }
}

void SequenceCore::MarkDead() {
  TweenCore::MarkDead();
  // Nested tweens die with the sequence; callback items hold no tween.
  for (Item& i : items_)
    if (i.tween) i.tween->KillSilently();
}

}  // namespace engine

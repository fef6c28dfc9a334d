#pragma once
// A sequence: tweens and callbacks placed on one timeline, run as a single tween (one
// delay, one set of loops, one clock, one thing to kill or complete).
//
// Each update runs the timeline from where it was to where it now is, in order of place
// (ties in the order they were added): a step is reached when the position passes its
// place, so a nested tween reads its start values only then, after every earlier step
// has written its end. A nested tween that has reached its end is left alone for the rest
// of the cycle, so a later step on the same value is not overwritten. Every crossed loop
// cycle is run in turn. Callbacks run on forward passes; the backward passes of a yoyo
// sequence only play the nested tweens back. Nested tweens keep their own ease, delay and
// loops (an endless one plays once); the clock (game or real time) is the sequence's.

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween_core.h"

namespace engine {

class SequenceCore final : public TweenCore {
 public:
  // Places a tween that has not yet run; false (and a warning) when it cannot be placed.
  bool Place(double at, const std::shared_ptr<TweenCore>& tween);
  void PlaceCallback(double at, std::function<void()> fn);
  void AddInterval(double seconds);
  double Length() const { return length_; }
  // Where the next Append goes, and where a Join goes.
  double AppendPoint() const { return length_; }
  double JoinPoint() const { return lastPlaced_; }
  void RewindNested() override;

 protected:
  void Begin() override {}
  void Render(long cycle, double pos) override;
  void RenderEnd(long cycle) override;
  void MarkDead() override;

 private:
  struct Item {
    double at = 0.0;
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    bool isDoneThisCycle = false;
    bool isSkipped = false;
  };
  bool CanChange() const;
  void Insert(Item item);
  void AdvanceTo(long cycle, double pos);
  void RunCycle(long cycle, double pos);
  void Forward(double pos);
  void Backward(double pos);
  void ResetCycle();

  std::vector<Item> items_;  // by place, then adding order
  double length_ = 0.0;
  double lastPlaced_ = 0.0;
  long cycle_ = -1;  // the cycle being run; -1 before the first
};

}  // namespace engine

#pragma once
// Small components for the demo scene, which shows the data formats working before the
// game's own components exist: a spinner, a one-shot timer with listeners, and a counter.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/listeners.h"

namespace demo {

// Turns its object about z.
class DemoSpinner : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "DemoSpinner";
  float degreesPerSecond = 90.0f;
  void Update() override;
};

// After `delay` seconds of game time, tells its listeners once.
class DemoTimer : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "DemoTimer";
  float delay = 0.5f;
  engine::Listeners<> onElapsed;
  void Update() override;
  bool IsElapsed() const { return isElapsed_; }

 private:
  float waited_ = 0.0f;
  bool isElapsed_ = false;
};

// Counts calls to Add and logs the total.
class DemoCounter : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "DemoCounter";
  int count = 0;
  engine::Ref<DemoSpinner> spinner;  // sped up by every Add
  void Add(int amount);
};

}  // namespace demo

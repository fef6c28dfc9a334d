#pragma once
// Small components for the demo scene, which shows the data formats working before the
// game's own components exist: a spinner, a one-shot timer with listeners, and a counter.

#include <string_view>

#include "engine/core/component.h"
#include "engine/data/listeners.h"
#include "engine/core/object.h"

namespace engine {

class Transform;

// Turns its object about z.
class DemoSpinner : public Component {
 public:
  static constexpr std::string_view kTypeName = "DemoSpinner";
  float degreesPerSecond = 90.0f;
  void Update() override;
};

// After `delay` seconds of game time, tells its listeners once.
class DemoTimer : public Component {
 public:
  static constexpr std::string_view kTypeName = "DemoTimer";
  float delay = 0.5f;
  Listeners<> onElapsed;
  void Update() override;
  bool IsElapsed() const { return isElapsed_; }

 private:
  float waited_ = 0.0f;
  bool isElapsed_ = false;
};

// Counts calls to Add and logs the total.
class DemoCounter : public Component {
 public:
  static constexpr std::string_view kTypeName = "DemoCounter";
  int count = 0;
  Ref<DemoSpinner> spinner;  // sped up by every Add
  void Add(int amount);
};

}  // namespace engine

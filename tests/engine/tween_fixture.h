#pragma once
// A world with a few objects and a clock for the tween tests. Frames are 1/60 s unless said.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace tween_test {

// A component that owns a value and counts the setter's writes.
struct Holder : engine::Component {
  float value = 0.0f;
  int writes = 0;
  void Set(float v) {
    value = v;
    ++writes;
  }
};

class TweenTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    engine::Log::SetEchoToStderr(false);
    engine::Random::ClearScript();
    engine::Random::Seed(1234);
  }
  void TearDown() override { engine::Log::SetEchoToStderr(true); }

  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world.RunFrame(dt);
  }
  engine::Transform& MakeTransform(const std::string& name = "t") { return world.CreateObject(name)->transform(); }
  Holder& MakeHolder(const std::string& name = "h") { return *world.CreateObject(name)->AddComponent<Holder>(); }
  engine::TweenHandle ValueTo(Holder& h, float end, float duration) {
    return engine::Tween::To(&h, [&h] { return h.value; }, [&h](float v) { h.Set(v); }, end, duration);
  }
  engine::TweenManager& Tweens() { return *engine::TweenManager::Of(world); }

  engine::World world;
  std::vector<std::string> calls;
};

}  // namespace tween_test

#pragma once
// A world for tests: fixed frames, no window, everything logged kept for inspection.
//
//   engine::testing::HeadlessWorld h;
//   h.Build([](engine::World& w) {
//     w.CreateObject("Lamp")->AddComponent<Blinker>();
//   });
//   h.Advance(3.0);                    // whole frames until 3 s of game time have passed
//   EXPECT_EQ(h.frame(), 180);
//   EXPECT_FALSE(h.log().Contains(engine::LogLevel::Error, ""));
//
// Tests feed input through OnFrame: the callbacks run at the start of each frame, before
// the frame takes in input and before async continuations.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::testing {

class HeadlessWorld {
 public:
  static constexpr double kDefaultFrameLength = 1.0 / 60.0;

  HeadlessWorld();
  ~HeadlessWorld();
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;

  World& world() { return *world_; }
  World* operator->() { return world_.get(); }

  // Builds a scene from code and loads it as a scene load would (all objects first, then
  // Wake/OnEnable). False when the load failed.
  bool Build(std::function<void(World&)> build, const std::string& sceneName = "Test");
  // Loads a scene by name (registered, or through the world's scene fallback).
  bool Load(const std::string& sceneName);

  void SetFrameLength(double seconds) { frameLength_ = seconds; }
  double frameLength() const { return frameLength_; }

  // Runs whole frames of the fixed length (game and unscaled time alike).
  void Step(int frames = 1);
  // Runs whole frames until at least `seconds` of game time have passed.
  void Advance(double seconds);

  int64_t frame() const;  // frames run so far
  double time() const;    // game time at the start of the latest frame

  // Everything logged since the harness was made.
  const Log::Capture& log() const { return *log_; }
  Log::Capture& log() { return *log_; }

  // Runs `callback` at the start of every frame from the next one on.
  void OnFrame(std::function<void()> callback) { frameCallbacks_.push_back(std::move(callback)); }

 private:
  std::unique_ptr<Log::Capture> log_;
  std::unique_ptr<World> world_;
  std::vector<std::function<void()>> frameCallbacks_;
  double frameLength_ = kDefaultFrameLength;
};

}  // namespace engine::testing

#include "engine/testing/headless_world.h"

#include "engine/core/time.h"

namespace engine::testing {

namespace {
// Before the frame takes in fed input (-100), so what a callback feeds counts this frame.
constexpr int kFrameCallbackOrder = -200;
// Frame times are sums of doubles; a few ulps must not cost a whole extra frame.
constexpr double kTimeSlack = 1e-9;
}  // namespace

HeadlessWorld::HeadlessWorld() : log_(std::make_unique<Log::Capture>()), world_(std::make_unique<World>()) {
  world_->AddPhaseHook(
      FramePhase::PlatformEvents,
      [this] {
        // Callbacks may add callbacks; those start next frame.
        const size_t count = frameCallbacks_.size();
        for (size_t i = 0; i < count; ++i) frameCallbacks_[i]();
      },
      kFrameCallbackOrder);
}

HeadlessWorld::~HeadlessWorld() {
  world_.reset();
  log_.reset();
}

bool HeadlessWorld::Build(std::function<void(World&)> build, const std::string& sceneName) {
  world_->RegisterScene(sceneName, std::move(build));
  return world_->LoadSceneNow(sceneName);
}

bool HeadlessWorld::Load(const std::string& sceneName) { return world_->LoadSceneNow(sceneName); }

void HeadlessWorld::Step(int frames) {
  for (int i = 0; i < frames; ++i) world_->RunFrame(frameLength_, frameLength_);
}

void HeadlessWorld::Advance(double seconds) {
  const double target = Time::timeAsDouble() + seconds;
  while (Time::timeAsDouble() + kTimeSlack < target) Step();
}

int64_t HeadlessWorld::frame() const { return Time::frameCount(); }
double HeadlessWorld::time() const { return Time::timeAsDouble(); }

}  // namespace engine::testing

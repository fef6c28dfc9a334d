/*
 * Runs the process's one ad service as a small state machine: not initialised, waiting, ready,
 * with at most one overlay and, independently, a banner. Each request that has to wait stores a
 * task source and hands out its task; Tick completes the one for readiness, CloseOverlay the ones
 * for overlays. Shows are refused with a warning until Tick has marked the service ready. Script
 * reads and closes the same service for tests, and the startup block at the end ties the service
 * to input, the frame loop and drawing.
 */
#include "engine/ads/service.h"

#include <algorithm>
#include <memory>

#include "engine/ads/ad_screen.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/at_startup.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"

namespace engine::ads {

namespace {

// After input (order -100), before async continuations (order 100), as the cloud's answers:
// the code that awaits readiness goes on in the frame after it came.
constexpr int kTickOrder = 50;
// After the immediate-mode GUI (order 0): ads lie above everything.
constexpr int kDrawOrder = 1000;
// Frame times are sums of doubles: a delay of exactly n frames must not slip a frame.
constexpr double kTimeEpsilon = 1e-9;

std::unique_ptr<Service>& Slot() {
  static std::unique_ptr<Service> service;
  return service;
}

double Now() { return Time::unscaledTimeAsDouble(); }

}  // namespace

Service& Service::Get() {
  auto& slot = Slot();
  if (!slot) slot.reset(new Service());
  return *slot;
}

// The service is replaced, not cleared, so a reference kept from an earlier Get() dangles after
// this.
void Service::Reset() { Slot().reset(new Service()); }

Task<void> Service::Initialize() {
  if (isReady_) return Task<void>::Completed();
  // Calls made while waiting share the first call's source and due time; a script delay changed in
  // between has no effect.
  if (!isInitializing_) {
    isInitializing_ = true;
    readyAt_ = Now() + std::max(0.0, script_.readyDelay);
    initializeFrame_ = Time::frameCount();
    initializing_.emplace();
  }
  return initializing_->GetTask();
}

void Service::Tick() {
  auto& slot = Slot();
  if (!slot || !slot->isInitializing_) return;
  Service& s = *slot;
  // Both must hold: a later frame than the call and the delay run out. With a delay of 0, a call
  // in frame 10 is ready in frame 11 at the earliest.
  if (Time::frameCount() <= s.initializeFrame_ || Now() + kTimeEpsilon < s.readyAt_) return;
  s.isInitializing_ = false;
  s.isReady_ = true;
  // The source is taken out and the flags are set before the result goes out, so whatever the
  // result sets off finds the service ready.
  TaskSource<void> source = *s.initializing_;
  s.initializing_.reset();
  source.SetResult();
}

void Service::ShowBanner(BannerPosition position, BannerSize /*size*/) {
  if (!isReady_) {
    Log::Warning("Ads are not ready yet: the banner is not shown");
    return;
  }
  // A second call just moves the banner.
  bannerPosition_ = position;
}

void Service::HideBanner() { bannerPosition_.reset(); }

Task<void> Service::ShowInterstitial() {
  if (!isReady_) {
    // Each refusal returns a finished task, so the caller can't tell a refused interstitial from a
    // closed one.
    Log::Warning("Ads are not ready yet: the interstitial is not shown");
    return Task<void>::Completed();
  }
  if (overlay_ != Overlay::None) {
    Log::Warning("An ad is already showing: the interstitial is not shown");
    return Task<void>::Completed();
  }
  if (script_.noFill) {
    Log::Warning("No interstitial to show");
    return Task<void>::Completed();
  }
  overlay_ = Overlay::Interstitial;
  overlayShownAt_ = Now();
  interstitial_.emplace();
  return interstitial_->GetTask();
}

bool Service::IsRewardedVideoAvailable() const {
  // videoAvailableAt_ starts at 0, so only a closed video holds the next one back: closed at 10.0,
  // available again from 11.0.
  return isReady_ && !script_.noFill && overlay_ == Overlay::None && Now() + kTimeEpsilon >= videoAvailableAt_;
}

Task<bool> Service::ShowRewardedVideo() {
  if (!isReady_) {
    Log::Warning("Ads are not ready yet: the rewarded video is not shown");
    return Task<bool>::FromResult(false);
  }
  if (!IsRewardedVideoAvailable()) {
    Log::Warning("No rewarded video is available: nothing is shown");
    return Task<bool>::FromResult(false);
  }
  overlay_ = Overlay::RewardedVideo;
  overlayShownAt_ = Now();
  video_.emplace();
  return video_->GetTask();
}

double Service::VideoTimeLeft() const {
  if (overlay_ != Overlay::RewardedVideo) return 0.0;
  return std::max(0.0, script_.videoLength - (Now() - overlayShownAt_));
}

void Service::CloseOverlay() {
  // The overlay is cleared before its task completes, so code reached by the result sees none
  // showing. With none showing, neither branch runs.
  Overlay closing = overlay_;
  overlay_ = Overlay::None;
  if (closing == Overlay::RewardedVideo) {
    // Watched to the end only if the countdown had run out when the player closed it.
    bool watched = Now() - overlayShownAt_ + kTimeEpsilon >= script_.videoLength;
    // The cool-down starts on every close, watched or not.
    videoAvailableAt_ = Now() + kVideoCoolDown;
    TaskSource<bool> source = *video_;
    video_.reset();
    source.SetResult(watched);
  } else if (closing == Overlay::Interstitial) {
    TaskSource<void> source = *interstitial_;
    interstitial_.reset();
    source.SetResult();
  }
}

void Script::CloseOverlay() { service_.CloseOverlay(); }

std::optional<ScreenRect> Script::BannerRect() const {
  if (!service_.bannerPosition_) return std::nullopt;
  return AdScreen::BannerRect(*service_.bannerPosition_, Display::screenWidth(), Display::safeArea());
}

Overlay Script::overlay() const { return service_.overlay_; }
double Script::TimeLeft() const { return service_.VideoTimeLeft(); }
ScreenRect Script::CloseButtonRect() const {
  return AdScreen::CloseButtonRect(Display::screenWidth(), Display::safeArea());
}

}  // namespace engine::ads

ENGINE_REGISTER(AdsService) {
  using engine::ads::AdScreen;
  using engine::ads::Service;
  // The callbacks look the service up on every call rather than capturing it, so they follow a
  // Reset to the new one.
  engine::Input::SetPressTaker({
      [](engine::Vec2 p) { return AdScreen::TakesPress(Service::Get(), p); },
      [](engine::Vec2 from, engine::Vec2 to) { AdScreen::OnTakenRelease(Service::Get(), from, to); },
  });
  engine::World::AddInstaller([](engine::World& w) {
    w.AddPhaseHook(engine::FramePhase::PlatformEvents, [] { Service::Tick(); }, engine::ads::kTickOrder);
    engine::RenderSystem::Of(w).AddGuiDrawer(
        [](engine::RenderDevice& device, engine::PixelSize screen) { AdScreen::Draw(Service::Get(), device, screen); },
        engine::ads::kDrawOrder);
  });
}

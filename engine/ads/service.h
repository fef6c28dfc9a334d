#pragma once
// The advertising service: a local stand-in that behaves like an ad network's client without
// any network. It draws its own ads above everything (after the immediate-mode GUI): a banner
// reading "Test banner", a full-screen interstitial and a full-screen rewarded video that
// counts down, each overlay with a "×" that closes it. Overlays take every press; the banner
// swallows the presses on it.
//
//   co_await engine::ads::Service::Get().Initialize();           // ready a moment later
//   engine::ads::Service::Get().ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
//   bool watched = co_await engine::ads::Service::Get().ShowRewardedVideo();
//
// One service per process, kept across scene loads (a banner stays up through a reload).
// Until the service is ready every show is ignored with a warning. A rewarded video is
// available once the service is ready, not while an overlay shows, and again a second after
// a video closes. All timing is unscaled time; results come as tasks, so the code awaiting
// them goes on at the start of a later frame.

#include <optional>

#include "engine/ads/ad_script.h"
#include "engine/routine/task.h"

namespace engine::ads {

enum class BannerPosition { Top, Bottom };
enum class BannerSize { Standard };  // 320 × 50 units of a 360-unit-wide screen

class Service {
 public:
  // Seconds after a video closes before another is available.
  static constexpr double kVideoCoolDown = 1.0;

  // The process's service, made on first use.
  static Service& Get();
  // A fresh service: not initialised, nothing showing, the script back to its defaults.
  // Shows still open are dropped (their tasks fail with TaskAbandoned).
  static void Reset();

  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Ready the script's delay after the first call; once ready, completes at once.
  Task<void> Initialize();
  bool IsReady() const { return isReady_; }

  void ShowBanner(BannerPosition position, BannerSize size);
  void HideBanner();
  // Completes when the player closes it (at once when nothing is shown).
  Task<void> ShowInterstitial();
  bool IsRewardedVideoAvailable() const;
  // True only when the player closed the video after watching it to the end.
  Task<bool> ShowRewardedVideo();

  Script& script() { return script_; }
  const Script& script() const { return script_; }

  // What shows now (the script reports these to tests).
  bool IsBannerShown() const { return bannerPosition_.has_value(); }
  std::optional<BannerPosition> bannerPosition() const { return bannerPosition_; }
  Overlay overlay() const { return overlay_; }
  // Seconds of the video still to run (0 once it has run to its end, or with no video).
  double VideoTimeLeft() const;
  // The player's "×": closes the overlay showing, if any.
  void CloseOverlay();

  // The frame loop calls this once a frame (platform-events phase): readiness comes due.
  static void Tick();

 private:
  friend class Script;
  Service() : script_(*this) {}

  Script script_;
  bool isInitializing_ = false;
  bool isReady_ = false;
  double readyAt_ = 0.0;
  int64_t initializeFrame_ = 0;
  std::optional<TaskSource<void>> initializing_;
  std::optional<BannerPosition> bannerPosition_;
  Overlay overlay_ = Overlay::None;
  double overlayShownAt_ = 0.0;
  std::optional<TaskSource<bool>> video_;
  std::optional<TaskSource<void>> interstitial_;
  double videoAvailableAt_ = 0.0;
};

}  // namespace engine::ads

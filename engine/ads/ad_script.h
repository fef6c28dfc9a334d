#pragma once
// Test controls of the advertising service, and what it shows, for tests to read:
//
//   auto& script = engine::ads::Service::Get().script();
//   script.readyDelay = 0;        // ready in the next frame
//   script.noFill = true;         // no ad to show: no video is available
//   script.CloseOverlay();        // the player taps the "×"
//   EXPECT_EQ(script.overlay(), engine::ads::Overlay::RewardedVideo);
//
// Places are screen pixels from the bottom-left, laid out for the screen and safe area the
// display reports now (see AdScreen).

#include <optional>

#include "engine/display/display.h"

namespace engine::ads {

class Service;

enum class Overlay { None, Interstitial, RewardedVideo };

class Script {
 public:
  // Seconds (unscaled) from the first Initialize to ready.
  double readyDelay = 0.5;
  // Seconds (unscaled) a rewarded video runs before it counts as watched.
  double videoLength = 5.0;
  // The network has no ad to give: no rewarded video is available and interstitials show nothing.
  bool noFill = false;

  void CloseOverlay();

  // Where the banner is drawn, when one shows.
  std::optional<ScreenRect> BannerRect() const;
  Overlay overlay() const;
  // Seconds of the video still to run.
  double TimeLeft() const;
  // Where an overlay's "×" is.
  ScreenRect CloseButtonRect() const;

 private:
  friend class Service;
  explicit Script(Service& service) : service_(service) {}
  Service& service_;
};

}  // namespace engine::ads

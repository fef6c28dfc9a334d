#pragma once
// The game's side of the advertising service: it starts the service and shows the banner as
// soon as ads can show, and offers a rewarded video that pays 500 coins into the wallet for
// each video watched to the end, at most once per two-minute cooldown. The cooldown's end is
// kept in the preference store ("NextRewardTime", as clock text), so a restart keeps it.
// Every frame the video button is enabled only when a video may be shown, and its label
// reads "Watch" or the time left ("Wait 01:59").

#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/task.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class PlakaroExample : public engine::Component {
 public:
  static constexpr std::string_view kTypeName = "PlakaroExample";
  static constexpr const char* kNextRewardTimeKey = "NextRewardTime";
  static constexpr int kRewardCoins = 500;
  static constexpr std::string_view kCooldownLine = "Rewarded video is on cooldown. Try again later.";

  int coins = 0;  // read by nothing
  engine::Ref<engine::ui::Button> intersttialButton;  // used by nothing
  engine::Ref<engine::ui::Button> rewardedButton;
  engine::Ref<engine::ui::Text> rewardedButtonText;
  // Before this moment no rewarded video may be shown.
  engine::DateTime nextRewardTime = engine::DateTime::MinValue();
  // The wait after each completed video, in seconds.
  static constexpr double rewardCooldown = 120.0;

  void Start() override;
  void Update() override;

  void ShawBanner();
  void HideBanner();
  void ShowInterstitial();
  void ShowRewardedVideo();
  void DisableAds();

  // The button's label with `remaining` of the cooldown still to go: "Wait MM:SS", the
  // minutes not limited to two digits.
  static std::string CountdownText(int64_t remainingTicks);

 private:
  engine::Task<void> InitializeAds();
  engine::Task<void> WatchRewardedVideo();
  void CompleteMethod(bool completed);
};

}  // namespace game

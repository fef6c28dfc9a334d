/*
 * Gates rewarded videos by a single moment, nextRewardTime. Start restores it from the
 * preferences, Update and ShowRewardedVideo compare it with the clock, and CompleteMethod moves it
 * forward and stores it after paying coins. Initialisation and the rewarded video run as tasks, so
 * their follow-up steps come only once the service has answered.
 */
#include "game/ads/plakaro_example.h"

#include <cmath>

#include "engine/ads/service.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/data/register.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/shop/shop_system.h"

namespace game {

namespace {

engine::ads::Service& Ads() { return engine::ads::Service::Get(); }

// At least two digits, with a leading zero.
std::string TwoDigits(long long v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

void PlakaroExample::Start() {
  engine::RunAsync(*this, [this] { return InitializeAds(); });
  // With no stored key the field keeps its minimum value, so the first video has no wait.
  if (engine::Prefs::HasKey(kNextRewardTimeKey)) {
    std::string stored = engine::Prefs::GetString(kNextRewardTimeKey);
    engine::DateTime parsed;
    if (engine::Clock::TryParse(stored, parsed)) {
      nextRewardTime = parsed;
    } else {
      // Text we cannot read counts as no cooldown: a player never waits on a broken value.
      engine::Log::Warning(std::string("The stored ") + kNextRewardTimeKey + " cannot be read (" +
                           engine::text::Quoted(stored) + "): no cooldown");
    }
  }
}

engine::Task<void> PlakaroExample::InitializeAds() {
  co_await Ads().Initialize();
  ShawBanner();
}

std::string PlakaroExample::CountdownText(int64_t remainingTicks) {
  constexpr double kTicksPerMinute = 60.0 * engine::DateTime::kTicksPerSecond;
  long long minutes = static_cast<long long>(std::floor(static_cast<float>(remainingTicks / kTicksPerMinute)));
  // Whole seconds are taken before the remainder: 75.9 s left gives 75, then 15. During the last
  // fraction of a second the label therefore reads 00:00 while the button is still off.
  long long seconds = remainingTicks / engine::DateTime::kTicksPerSecond % 60;
  return "Wait " + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void PlakaroExample::Update() {
  const bool available = Ads().IsRewardedVideoAvailable();
  const engine::DateTime now = engine::Clock::Now();
  const bool ready = now >= nextRewardTime;
  rewardedButton->SetInteractable(available && ready);
  // The label follows the cooldown alone, so it can read "Watch" on a disabled button when no
  // video is available.
  if (ready)
    rewardedButtonText->SetText("Watch");
  else
    rewardedButtonText->SetText(CountdownText(nextRewardTime.Ticks() - now.Ticks()));
}

void PlakaroExample::ShawBanner() {
  Ads().ShowBanner(engine::ads::BannerPosition::Bottom, engine::ads::BannerSize::Standard);
}

void PlakaroExample::HideBanner() { Ads().HideBanner(); }

void PlakaroExample::DisableAds() { HideBanner(); }

void PlakaroExample::ShowInterstitial() {
  // Nobody waits for it to close.
  engine::Task<void> closed = Ads().ShowInterstitial();
}

void PlakaroExample::ShowRewardedVideo() {
  // Both conditions are tested again because the button's state dates from the last Update, and
  // this method can also be reached by its registered name.
  if (engine::Clock::Now() >= nextRewardTime && Ads().IsRewardedVideoAvailable()) {
    engine::RunAsync(*this, [this] { return WatchRewardedVideo(); });
  } else {
    engine::Log::Info(std::string(kCooldownLine));
  }
}

engine::Task<void> PlakaroExample::WatchRewardedVideo() {
  bool completed = co_await Ads().ShowRewardedVideo();
  CompleteMethod(completed);
}

void PlakaroExample::CompleteMethod(bool completed) {
  // A video that was not completed leaves the cooldown as it was, so another may be tried at once.
  if (!completed) return;
  ShopSystem* wallet = ShopSystem::Instance().Get();
  if (wallet == nullptr) {
    engine::Log::Warning("A rewarded video was watched but there is no coin wallet: no coins are added");
    // Leaving before the cooldown is set means a player who got no coins does not have to wait
    // either.
    return;
  }
  wallet->AddCoins(kRewardCoins);
  // The wait counts from the end of the video, not its start: one completed at 12:00:30 allows the
  // next at 12:02:30.
  nextRewardTime = engine::Clock::Now().AddSeconds(rewardCooldown);
  engine::Prefs::SetString(kNextRewardTimeKey, engine::Clock::ToText(nextRewardTime));
  engine::Prefs::Save();
}

ENGINE_REGISTER(PlakaroExample) {
  engine::RegisterComponent<PlakaroExample>("PlakaroExample")
      .Field("coins", &PlakaroExample::coins)
      .Field("intersttialButton", &PlakaroExample::intersttialButton)
      .Field("rewardedButton", &PlakaroExample::rewardedButton)
      .Field("rewardedButtonText", &PlakaroExample::rewardedButtonText)
      .Method("ShawBanner", &PlakaroExample::ShawBanner)
      .Method("HideBanner", &PlakaroExample::HideBanner)
      .Method("ShowInterstitial", &PlakaroExample::ShowInterstitial)
      .Method("ShowRewardedVideo", &PlakaroExample::ShowRewardedVideo)
      .Method("DisableAds", &PlakaroExample::DisableAds);
}

}  // namespace game

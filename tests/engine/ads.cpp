// The local advertising service: when it becomes ready, what it shows and when a rewarded
// video is available, how the "×" closes an overlay (also by a tap), which presses the ads
// keep from the game, and that its ads are drawn above everything else.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ads/ad_screen.h"
#include "engine/ads/service.h"
#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/routine/task.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/gui.h"

namespace {

using engine::Display;
using engine::Input;
using engine::ScreenRect;
using engine::Task;
using engine::Vec2;
using engine::ads::AdScreen;
using engine::ads::BannerPosition;
using engine::ads::BannerSize;
using engine::ads::Overlay;
using engine::ads::Service;
using engine::testing::HeadlessWorld;

// Looks the service up on each use, so no test holds a reference of its own across
// Service::Reset().
Service& Ads() { return Service::Get(); }

Vec2 Centre(const ScreenRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The service, the display and the input are process-wide, so they are reset both before and after
// each test. The world is a member: it is already built when SetUp runs and still exists during
// TearDown.
class AdsService : public ::testing::Test {
 protected:
  void SetUp() override {
    Service::Reset();
    Display::Reset();
    Input::Reset();
  }
  void TearDown() override {
    Service::Reset();
    Display::Reset();
    Input::Reset();
  }

  // Initialised and ready, with the ready frame behind it.
  void MakeReady() {
    // The task is kept while the scripted delay passes. The delay is read from the script, so a
    // test that changes it before calling this still waits long enough.
    Task<void> init = Ads().Initialize();
    h.Advance(Ads().script().readyDelay);
    h.Step();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(Ads().IsReady());
  }

  // A finger taps the point: down in one frame, up in the next.
  void Tap(Vec2 p) {
    // Both events carry finger 7, so the release ends the press that the first frame saw.
    Input::FeedTouchDown(7, p);
    h.Step();
    Input::FeedTouchUp(7, p);
    h.Step();
  }

  HeadlessWorld h;
};

TEST_F(AdsService, IsReadyHalfASecondAfterTheFirstInitializeAndAtOnceAfterThat) {
  Task<void> first = Ads().Initialize();
  Task<void> second = Ads().Initialize();  // while the first runs: the same start-up
  // 0.45 s is just short of the half second and 0.45 + 0.1 = 0.55 s just past it, so rounding to
  // whole frames does not decide the result.
  h.Advance(0.45);
  EXPECT_FALSE(Ads().IsReady());
  EXPECT_FALSE(first.IsDone());
  h.Advance(0.1);
  EXPECT_TRUE(Ads().IsReady());
  EXPECT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(second.IsCompletedSuccessfully());
  // Once the service is ready, a further call hands back a task that is already complete.
  EXPECT_TRUE(Ads().Initialize().IsCompletedSuccessfully());
}

TEST_F(AdsService, TheReadyDelayIsScripted) {
  Ads().script().readyDelay = 0.0;
  Task<void> init = Ads().Initialize();
  EXPECT_FALSE(init.IsDone());  // still a later frame, never inside the call
  h.Step();
  EXPECT_TRUE(init.IsCompletedSuccessfully());
}

TEST_F(AdsService, ShowsBeforeReadyAreIgnoredWithAWarning) {
  Task<void> init = Ads().Initialize();
  Ads().ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
  Task<void> interstitial = Ads().ShowInterstitial();
  Task<bool> video = Ads().ShowRewardedVideo();
  EXPECT_FALSE(Ads().IsBannerShown());
  EXPECT_EQ(Ads().overlay(), Overlay::None);
  // A refused show completes normally instead of faulting, so code that awaits it simply goes on.
  EXPECT_TRUE(interstitial.IsCompletedSuccessfully());
  ASSERT_TRUE(video.IsCompletedSuccessfully());
  EXPECT_FALSE(video.Result());
  // One warning for each refused call: the banner, the interstitial and the video.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "not ready"), 3);
  h.Advance(1.0);
  EXPECT_FALSE(Ads().IsBannerShown()) << "an ignored banner does not come back once ready";
}

TEST_F(AdsService, ARewardedVideoIsAvailableOnceReadyNotWhileShowingAndASecondAfterItCloses) {
  EXPECT_FALSE(Ads().IsRewardedVideoAvailable());
  MakeReady();
  EXPECT_TRUE(Ads().IsRewardedVideoAvailable());
  Task<bool> video = Ads().ShowRewardedVideo();
  EXPECT_EQ(Ads().overlay(), Overlay::RewardedVideo);
  EXPECT_FALSE(Ads().IsRewardedVideoAvailable());
  // The second request is answered at once with false and leaves the first video on screen.
  Task<bool> again = Ads().ShowRewardedVideo();
  ASSERT_TRUE(again.IsDone());
  EXPECT_FALSE(again.Result()) << "a second video while one shows is refused";
  h.Advance(1.0);
  // The wait for the next video runs from this close, not from the start of the show: 0.9 s later
  // there is none yet, and at 0.9 + 0.15 = 1.05 s there is one.
  Ads().script().CloseOverlay();
  EXPECT_FALSE(Ads().IsRewardedVideoAvailable());
  h.Advance(0.9);
  EXPECT_FALSE(Ads().IsRewardedVideoAvailable());
  h.Advance(0.15);
  EXPECT_TRUE(Ads().IsRewardedVideoAvailable());
}

TEST_F(AdsService, NoFillMeansNoVideoAndNoInterstitial) {
  MakeReady();
  // Set only after the service is ready, so the refusals below come from the missing fill and not
  // from the start-up.
  Ads().script().noFill = true;
  EXPECT_FALSE(Ads().IsRewardedVideoAvailable());
  Task<bool> video = Ads().ShowRewardedVideo();
  Task<void> interstitial = Ads().ShowInterstitial();
  EXPECT_EQ(Ads().overlay(), Overlay::None);
  ASSERT_TRUE(video.IsDone());
  EXPECT_FALSE(video.Result());
  EXPECT_TRUE(interstitial.IsCompletedSuccessfully());
}

TEST_F(AdsService, AVideoCountsAsWatchedOnlyWhenClosedAfterItsEnd) {
  struct Case {
    double length;
    double closeAfter;
    bool watched;
  };
  // A video counts from its exact end onwards: closed at 4.9 of 5 s it does not, at 5.0 s it does.
  // The 2 s case shows that the scripted length decides, not a fixed five seconds.
  for (const Case& c : {Case{5.0, 0.0, false}, Case{5.0, 4.9, false}, Case{5.0, 5.0, true}, Case{5.0, 9.0, true},
                        Case{2.0, 2.0, true}}) {
    // Each round starts from a service that is not ready, so the one-second hold after the
    // previous round's video cannot refuse this one. The length is set after the reset and before
    // the show.
    Service::Reset();
    Ads().script().videoLength = c.length;
    MakeReady();
    Task<bool> video = Ads().ShowRewardedVideo();
    EXPECT_DOUBLE_EQ(Ads().script().TimeLeft(), c.length);
    h.Advance(c.closeAfter);
    // The time left stops at zero: closing 5 s of video after 9 s expects max(0, -4) = 0. Time
    // passes in whole frames, hence a tolerance of one frame at 60 per second plus a little for
    // rounding.
    EXPECT_NEAR(Ads().script().TimeLeft(), std::max(0.0, c.length - c.closeAfter), 1.0 / 60 + 1e-6);
    EXPECT_FALSE(video.IsDone()) << "the video waits for its \"×\"";
    Ads().script().CloseOverlay();
    EXPECT_EQ(Ads().overlay(), Overlay::None);
    ASSERT_TRUE(video.IsDone());
    EXPECT_EQ(video.Result(), c.watched) << "length " << c.length << ", closed after " << c.closeAfter;
  }
}

TEST_F(AdsService, AnInterstitialShowsUntilClosed) {
  MakeReady();
  Task<void> interstitial = Ads().ShowInterstitial();
  EXPECT_EQ(Ads().overlay(), Overlay::Interstitial);
  h.Advance(3.0);
  // Three seconds pass without the interstitial ending by itself; its task waits for the close.
  EXPECT_FALSE(interstitial.IsDone());
  EXPECT_FALSE(Ads().IsRewardedVideoAvailable());
  Ads().script().CloseOverlay();
  EXPECT_TRUE(interstitial.IsCompletedSuccessfully());
  EXPECT_TRUE(Ads().IsRewardedVideoAvailable()) << "only a closed video holds the next one back";
}

TEST_F(AdsService, TheBannerShowsUntilHidden) {
  MakeReady();
  Ads().ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
  // The rectangle is an optional that has a value only while the banner is shown, so it must be
  // checked or known to be shown before it is dereferenced.
  EXPECT_TRUE(Ads().script().BannerRect().has_value());
  h.Advance(2.0);
  EXPECT_TRUE(Ads().IsBannerShown());
  Ads().HideBanner();
  EXPECT_FALSE(Ads().script().BannerRect().has_value());
}

TEST_F(AdsService, ResetDropsOpenShowsAndStartsOver) {
  MakeReady();
  Ads().ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
  Task<bool> video = Ads().ShowRewardedVideo();
  Service::Reset();
  // A show dropped by the reset ends as a fault, not as false, so it differs from a video that was
  // closed too early.
  EXPECT_TRUE(video.IsFaulted());
  EXPECT_FALSE(Ads().IsReady());
  EXPECT_FALSE(Ads().IsBannerShown());
  EXPECT_EQ(Ads().overlay(), Overlay::None);
}

TEST_F(AdsService, TheBannerIsCentredOnTheBottomOfTheSafeAreaInScreenUnits) {
  struct Case {
    int width, height;
    float left, top, right, bottom;  // insets
    ScreenRect banner;
  };
  // The banner is 320x50 at a screen width of 360 and grows with the full width: 1080 / 360 = 3
  // gives 960x150. It is centred in what the insets leave: with 40 at the left, 40 + (1080 - 40 -
  // 960) / 2 = 80. A bottom inset of 60 lifts it to y 60, as y counts up from the bottom.
  for (const Case& c : {Case{360, 640, 0, 0, 0, 0, {20, 0, 320, 50}},
                        Case{1080, 1920, 0, 0, 0, 0, {60, 0, 960, 150}},
                        Case{1080, 2400, 0, 100, 0, 60, {60, 60, 960, 150}},
                        Case{1080, 1920, 40, 0, 0, 0, {80, 0, 960, 150}}}) {
    Display::SetScreenSize(c.width, c.height);
    Display::SetSafeAreaInsets(c.left, c.top, c.right, c.bottom);
    ScreenRect r = AdScreen::BannerRect(BannerPosition::Bottom, c.width, Display::safeArea());
    EXPECT_FLOAT_EQ(r.x, c.banner.x) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(r.y, c.banner.y);
    EXPECT_FLOAT_EQ(r.width, c.banner.width);
    EXPECT_FLOAT_EQ(r.height, c.banner.height);
  }
}

TEST_F(AdsService, ATapOnTheCloseButtonClosesTheOverlayAndNoPressReachesTheGame) {
  MakeReady();
  Task<bool> video = Ads().ShowRewardedVideo();
  ScreenRect close = Ads().script().CloseButtonRect();
  // A press elsewhere on the overlay does nothing, and the game never sees it.
  Input::FeedTouchDown(3, {100, 300});
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::FeedTouchUp(3, {100, 300});
  h.Step();
  EXPECT_EQ(Ads().overlay(), Overlay::RewardedVideo);
  // A press that slides onto the "×" is no tap on it.
  Input::FeedTouchDown(4, {100, 300});
  h.Step();
  // The press began at (100, 300), and only its move and release lie on the button. Where a press
  // starts therefore matters, not just where it ends.
  Input::FeedTouchMove(4, Centre(close));
  Input::FeedTouchUp(4, Centre(close));
  h.Step();
  EXPECT_EQ(Ads().overlay(), Overlay::RewardedVideo);
  Input::FeedMouseMove(Centre(close));
  Input::FeedMouseButton(0, true);
  h.Step();
  // The held state, the press and, after the next step, the release are all hidden, so the game
  // never sees half of a click.
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::FeedMouseButton(0, false);
  h.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Ads().overlay(), Overlay::None);
  ASSERT_TRUE(video.IsDone());
  // The video was open for only a few frames, so the close gives no reward.
  EXPECT_FALSE(video.Result());
}

TEST_F(AdsService, TheBannerSwallowsItsTapsAndNoOthers) {
  MakeReady();
  Ads().ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
  Vec2 onBanner = Centre(*Ads().script().BannerRect());
  Input::FeedTouchDown(1, onBanner);
  // The second finger lands in the same column but far above the banner, in the same frame, so
  // only the height tells the two presses apart.
  Input::FeedTouchDown(2, {onBanner.x, 600});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  // The swallowed touch leaves no gap: the remaining finger moves to index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  Input::FeedTouchUp(1, onBanner);
  Input::FeedTouchUp(2, {onBanner.x, 600});
  h.Step();
  EXPECT_TRUE(Ads().IsBannerShown());
  Ads().HideBanner();
  Tap(onBanner);
  Input::FeedTouchDown(5, onBanner);
  h.Step();
  EXPECT_EQ(Input::touchCount(), 1) << "a hidden banner takes nothing";
  Input::FeedTouchUp(5, onBanner);
  h.Step();
}

TEST_F(AdsService, TheAdsAreDrawnAfterEverythingElse) {
  engine::RecordingDevice device({360, 640});
  engine::RenderSystem::Of(h.world()).SetDevice(&device);
  // Stands for the game's own GUI, which the ads must cover. It writes one label into the top 40
  // units of the screen.
  struct LastWords : engine::Component, engine::ui::IGuiDrawer {
    void OnGui() override {
      engine::ui::Gui::Label({0, 0, 360, 40}, "GUI", engine::ui::GuiStyle(20, engine::Color::White()));
    }
  };
  h.Build([](engine::World& w) { w.CreateObject("Gui")->AddComponent<LastWords>(); });
  MakeReady();
  Ads().ShowBanner(BannerPosition::Bottom, BannerSize::Standard);
  h.Step();
  auto sprites = device.LastFrame().ScreenSprites();
  ASSERT_FALSE(sprites.empty());
  // The banner's outer plate covers exactly its rectangle, after the GUI's glyphs.
  auto plate = std::find_if(sprites.begin(), sprites.end(), [](const engine::SpriteDraw& s) {
    return !s.texture && s.corners[0] == Vec2{20, 0} && s.corners[2] == Vec2{340, 50};
  });
  ASSERT_NE(plate, sprites.end());
  auto guiGlyph = std::find_if(sprites.begin(), sprites.end(), [](const engine::SpriteDraw& s) {
    // GUI rectangles count down from the top while sprite corners count up from the bottom, so a
    // label between 0 and 40 lies above 640 - 40 = 600.
    return s.texture && s.corners[0].y > 600;
  });
  ASSERT_NE(guiGlyph, sprites.end());
  // The list is in drawing order, so a smaller index means further below.
  EXPECT_LT(guiGlyph - sprites.begin(), plate - sprites.begin());
  // An overlay covers the whole screen, above the banner.
  Task<bool> video = Ads().ShowRewardedVideo();
  h.Step();
  sprites = device.LastFrame().ScreenSprites();
  auto dim = std::find_if(sprites.begin(), sprites.end(), [](const engine::SpriteDraw& s) {
    return !s.texture && s.corners[0] == Vec2{0, 0} && s.corners[2] == Vec2{360, 640};
  });
  ASSERT_NE(dim, sprites.end());
  // Searched again, because the earlier iterator belonged to the previous frame's list.
  plate = std::find_if(sprites.begin(), sprites.end(), [](const engine::SpriteDraw& s) {
    return !s.texture && s.corners[0] == Vec2{20, 0} && s.corners[2] == Vec2{340, 50};
  });
  // A missing plate would be end(), which lies behind every index, so this check fails in that
  // case too.
  EXPECT_LT(plate - sprites.begin(), dim - sprites.begin());
  // The device lives on this test's stack and the world outlives the test body, so the pointer is
  // taken back first.
  engine::RenderSystem::Of(h.world()).SetDevice(nullptr);
}

}  // namespace

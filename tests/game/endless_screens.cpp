// The real match scene's screen pieces: the title's buttons and the equip screen slide in and
// out, the test banner shows on the title until "Play Game" (and again after the reload), the
// equip screen's rewarded video pays into the wallet, and the backdrop, the lights and the
// frame-rate counter are in place.

#include <gtest/gtest.h>

#include "endless_fixture.h"
#include "engine/ads/service.h"
#include "engine/core/clock.h"
#include "engine/display/display.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/objects/fps_counter.h"
#include "game/objects/main_menu_ui_show.h"
#include "game/shop/shop_system.h"

using engine::LogLevel;
using engine::ads::Overlay;
using engine::ads::Service;

namespace {

// Resets the ad service around each test, because its banner and overlay state is static and would
// carry over.
class EndlessScreensTest : public game::testing::EndlessScene {
 protected:
  // The reset has to come before the scene loads, as the title asks for its banner during the
  // load.
  void SetUp() override {
    Service::Reset();
    EndlessScene::SetUp();
  }
  void TearDown() override { Service::Reset(); }
  void Press(const char* path) { Find(path)->GetComponent<engine::ui::Button>()->Press(); }
  engine::Vec2 At(const char* path) { return Find(path)->rectTransform()->anchoredPosition(); }
};

TEST_F(EndlessScreensTest, TheTitleButtonsSlideInFromTheLeft) {
  for (const char* path : {"Canvas/Safe Area/Title/Play Game", "Canvas/Safe Area/Title/Equip", "Canvas/Safe Area/Title/Cards"}) {
    ASSERT_NE(Find(path)->GetComponent<game::MainMenuUIShow>(), nullptr) << path;
    // A bound and not an exact position: SetUp has already run three steps, so the slide may have
    // begun.
    EXPECT_LT(At(path).x, -500.0f) << path;
  }
  h.Advance(0.6);
  // Exact equality, with no tolerance, since a slide must finish on its target and not merely near
  // it.
  EXPECT_EQ(At("Canvas/Safe Area/Title/Play Game"), (engine::Vec2{0, -300}));
  EXPECT_EQ(At("Canvas/Safe Area/Title/Cards"), (engine::Vec2{0, -700}));
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessScreensTest, TheEquipScreenSlidesInAndItsBackButtonSlidesItOut) {
  // Lets the title's own slide finish before its button is pressed.
  h.Advance(0.6);
  Press("Canvas/Safe Area/Title/Equip");
  EXPECT_TRUE(Find("Canvas/Equip Screen")->IsActiveSelf());
  // No step has run since the press, so the screen is already active but still at its starting
  // place off to the left.
  EXPECT_LT(At("Canvas/Equip Screen").x, -1000.0f);
  h.Advance(0.6);
  EXPECT_EQ(At("Canvas/Equip Screen"), (engine::Vec2{0, 0}));
  Press("Canvas/Equip Screen/Back");
  // A single step after Back catches a screen that switches itself off at once instead of waiting
  // for its slide to end.
  h.Step();
  EXPECT_TRUE(Find("Canvas/Equip Screen")->IsActiveSelf()) << "it slides out first";
  h.Advance(0.6);
  EXPECT_FALSE(Find("Canvas/Equip Screen")->IsActiveSelf());
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessScreensTest, TheSettingsDialogSlidesOutOnItsCloseAndInAgainOnTheNextOpen) {
  const char* dialog = "Canvas/Safe Area/Title/Settings Panel/Dialog";
  h.Advance(0.6);
  Press("Canvas/Safe Area/Title/Settings Button");
  // Closed right after opening, with no step in between, so the slide out has to take over from a
  // slide in that has barely begun.
  Press("Canvas/Safe Area/Title/Settings Panel/Dialog/Close");
  h.Step();
  EXPECT_TRUE(Find(dialog)->IsActiveSelf());
  h.Advance(0.6);
  EXPECT_FALSE(Find(dialog)->IsActiveSelf());
  Press("Canvas/Safe Area/Title/Settings Button");
  EXPECT_TRUE(Find(dialog)->IsActiveSelf());
  EXPECT_LT(At(dialog).x, -1000.0f);
  h.Advance(0.6);
  EXPECT_EQ(At(dialog), (engine::Vec2{0, 0}));
  // Reopened while it slides out, it stays.
  Press("Canvas/Safe Area/Title/Settings Panel/Dialog/Close");
  // After 0.2 s the slide out is still under way. The full second after the reopening is long
  // enough for that slide's ending to arrive, and if it still took effect it would hide the dialog
  // again.
  h.Advance(0.2);
  Press("Canvas/Safe Area/Title/Settings Button");
  h.Advance(1.0);
  EXPECT_TRUE(Find(dialog)->IsActiveSelf());
  EXPECT_EQ(At(dialog), (engine::Vec2{0, 0}));
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessScreensTest, TheBannerShowsOnTheTitleUntilPlayGameAndAgainAfterTheReload) {
  h.Advance(0.6);
  EXPECT_TRUE(Service::Get().IsBannerShown());
  Press("Canvas/Safe Area/Title/Play Game");
  // Hidden by the press itself, before any step; the check a second later makes sure that nothing
  // brings it back during the match.
  EXPECT_FALSE(Service::Get().IsBannerShown());
  h.Advance(1.0);
  EXPECT_FALSE(Service::Get().IsBannerShown());
  h->RequestLoadScene("Endless");
  h.Step(3);
  EXPECT_TRUE(Service::Get().IsBannerShown());
  EXPECT_EQ(Service::Get().overlay(), Overlay::None) << "nothing in the game shows an interstitial";
}

TEST_F(EndlessScreensTest, TheEquipScreensVideoPaysIntoTheWalletAndCountsDown) {
  // Replaces the wall clock with a fixed noon plus the engine's unscaled time. The countdown then
  // moves only when the test steps the world, and its caption can be compared as exact text.
  engine::Clock::SetSource([] { return engine::DateTime::FromParts(2026, 12, 27, 12)->AddSeconds(engine::Time::unscaledTimeAsDouble()); });
  h.Advance(0.6);
  Press("Canvas/Safe Area/Title/Equip");
  h.Advance(0.6);
  const char* watch = "Canvas/Equip Screen/Header/Watch a video/Watch";
  // Looks the label up and reads it anew on each call, because the caption changes from "Watch" to
  // the countdown during the test.
  auto caption = [&] { return Find("Canvas/Equip Screen/Header/Watch a video/Watch/Caption")->GetComponent<engine::ui::Text>()->text; };
  EXPECT_EQ(caption(), "Watch");
  EXPECT_EQ(Find("Canvas/Equip Screen/Header/Watch a video/Offer")->GetComponent<engine::ui::Text>()->text,
            "Watch a video: +500 coins");
  const int before = game::ShopSystem::Instance()->GetCoins();
  Press(watch);
  ASSERT_EQ(Service::Get().overlay(), Overlay::RewardedVideo);
  // The video gets its five seconds before it is closed; the coins are looked for only after the
  // close and two more steps.
  h.Advance(5.0);
  Service::Get().script().CloseOverlay();
  h.Step(2);
  EXPECT_EQ(game::ShopSystem::Instance()->GetCoins(), before + 500);
  // Just short of two minutes, which shows that the countdown is already running and not merely
  // set.
  EXPECT_EQ(caption(), "Wait 01:59");
  EXPECT_FALSE(Find(watch)->GetComponent<engine::ui::Button>()->interactable);
  // The clock source is shared by the whole process, so it is put back for the tests that follow.
  engine::Clock::ResetSource();
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(EndlessScreensTest, TheBackdropLightsAndFrameRateCounterAreInPlace) {
  engine::SceneObject* grass = Find("Main Camera/Grass Backdrop");
  ASSERT_NE(grass, nullptr);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  // The backdrop covered the camera's view as the scene loaded (half-height 10.8), centred on it.
  auto bounds = grass->GetComponent<engine::SpriteRenderer>()->bounds();
  // The full height is twice the camera's half-height, 2 × 10.8 = 21.6, and the width is that
  // times the aspect ratio.
  EXPECT_NEAR(bounds.size().y, 21.6f, 1e-3f);
  EXPECT_NEAR(bounds.size().x, 21.6f * camera->aspect(), 1e-3f);
  // Both start outside the range of the light, so the first sample replaces each of them.
  float low = 2, high = -1;
  // 120 steps are two seconds, enough for the light to pass through both its dimmest and its
  // brightest point.
  for (int i = 0; i < 120; ++i) {
    h.Step();
    float light = engine::Light2D::SceneLight().r;
    low = std::min(low, light);
    high = std::max(high, light);
  }
  EXPECT_NEAR(low, 0.85f, 0.02f);
  EXPECT_NEAR(high, 1.0f, 0.02f);
  auto* fps = Find("FPS Counter")->GetComponent<game::FPSCounter>();
  ASSERT_NE(fps, nullptr);
  // The counter turns a smoothed frame time into text; with the world stepping at a sixtieth of a
  // second it has to settle on 60.
  EXPECT_EQ(game::FPSCounter::Text(fps->deltaTime), "60 FPS");
}

}  // namespace

namespace {

// The card catalogue keeps its content inside the safe area too.
TEST(ScreensCardsScene, TheCatalogueFitsItsSafeArea) {
  // The screen size and insets are set before the scene loads, so the safe area is laid out for
  // them from the start. The one inset given is at the top, which is why offsetMax is pulled down
  // while offsetMin stays at zero.
  engine::Display::Reset();
  engine::Display::SetScreenSize(1080, 2400);
  engine::Display::SetSafeAreaInsets(0, 100, 0, 0);
  engine::Prefs::Close();
  engine::Audio::UseHeadless();
  {
    // The inner block destroys the world before the display is reset, so no object of the scene
    // lives through that change.
    engine::testing::HeadlessWorld h;
    ASSERT_TRUE(h.Load("Cards"));
    h.Step(2);
    engine::RectTransform* area = game::testing::FindPath(h.world(), "Canvas/Safe Area")->rectTransform();
    // A 1080-wide canvas matched half to width and height: 100 pixels are about 91 units.
    EXPECT_LT(area->offsetMax().y, -50.0f);
    EXPECT_EQ(area->offsetMin(), (engine::Vec2{0, 0}));
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
  }
  engine::Display::Reset();
}

}  // namespace

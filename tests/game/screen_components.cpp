// The small screen components: the menu slide-in, the safe-area fitter, the backdrop fitted to
// the camera, the blinking light, the frame-rate counter and the cutout image.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/display/display.h"
#include "engine/render/camera.h"
#include "engine/render/light_2d.h"
#include "engine/render/material.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/testing/headless_world.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_layout.h"
#include "game/objects/animation_background_color.h"
#include "game/objects/blinking_light2d.h"
#include "game/objects/cutout_mask_ui.h"
#include "game/objects/fps_counter.h"
#include "game/objects/main_menu_ui_show.h"
#include "game/ui/safe_area_ui.h"

namespace {

using engine::Display;
using engine::LogLevel;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::testing::HeadlessWorld;

// With `match` 0 the canvas scale follows the screen's width, with 1 its height. On the fixture's
// 540-pixel-wide screen against a reference 1080 units wide, one pixel is two canvas units; the
// pixel positions in the cutout test rest on that.
SceneObject* MakeCanvas(engine::World& w, float match = 0.0f) {
  auto* o = w.CreateObject("Canvas", nullptr, true);
  o->AddComponent<engine::ui::Canvas>();
  o->AddComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight = match;
  o->AddComponent<engine::ui::GraphicRaycaster>();
  return o;
}

// The anchors stay as created. `size` goes in as the size delta, which equals the rectangle's real
// size only while both anchors sit on the same point.
SceneObject* MakeRect(engine::World& w, const std::string& name, SceneObject* parent, Vec2 at, Vec2 size) {
  auto* o = w.CreateObject(name, parent, true);
  o->rectTransform()->SetAnchoredPosition(at);
  o->rectTransform()->SetSizeDelta(size);
  return o;
}

// Display is static state shared by all tests of the process, so it is reset on both sides of a
// test: an inset or screen size set by one must not reach the next. The world `h` is a member and
// outlives TearDown, so it is still there when the display is reset.
class ScreenComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Display::Reset();
    Display::SetScreenSize(540, 960);
  }
  void TearDown() override { Display::Reset(); }
  HeadlessWorld h;
};

// ---- the menu slide-in

class MenuSlideInTest : public ScreenComponentsTest {
 protected:
  // A button at (100, 50) with a slide-in; `withImage` false leaves out the image it needs.
  game::MainMenuUIShow* Load(bool withImage = true, engine::Ease ease = engine::Ease::OutExpo) {
    game::MainMenuUIShow* show = nullptr;
    h.Build([&](engine::World& w) {
      auto* element = MakeRect(w, "Play Game", MakeCanvas(w), {100, 50}, {300, 100});
      if (withImage) element->AddComponent<engine::ui::Image>();
      show = element->AddComponent<game::MainMenuUIShow>();
      show->ease = ease;
    });
    return show;
  }
  static Vec2 At(game::MainMenuUIShow* s) { return s->gameObject().rectTransform()->anchoredPosition(); }
  // Dereferences the image without a check: only for elements loaded with `withImage` true.
  static bool ImageOn(game::MainMenuUIShow* s) { return s->GetComponent<engine::ui::Image>()->enabled(); }
};

// The hidden place lies 1920 units left of the shown one at the same height: 100 - 1920 = -1820.
// Round 0 covers the load itself, the other two a switch off and on.
TEST_F(MenuSlideInTest, EverySwitchOnJumpsToTheHiddenPlaceAndSlidesIn) {
  game::MainMenuUIShow* show = Load();
  // Loaded switched on, then switched on twice in a row.
  for (int round = 0; round < 3; ++round) {
    if (round > 0) {
      show->gameObject().SetActive(false);
      show->gameObject().SetActive(true);
    }
    // Compared before any frame has run, so the jump has to happen within the switch-on itself and
    // not at the first tween update.
    EXPECT_EQ(At(show), (Vec2{-1820, 50})) << "round " << round;
    EXPECT_TRUE(ImageOn(show));
    h.Advance(0.25);
    EXPECT_GT(At(show).x, -1820.0f);
    EXPECT_LT(At(show).x, 100.0f);
    // 0.55 seconds in all, just past the half-second slide, so the element must rest exactly on
    // its place.
    h.Advance(0.3);
    EXPECT_EQ(At(show), (Vec2{100, 50})) << "round " << round;
  }
}

TEST_F(MenuSlideInTest, TheSlideInFollowsTheChosenEase) {
  for (engine::Ease ease : {engine::Ease::OutExpo, engine::Ease::Linear, engine::Ease::InQuad}) {
    game::MainMenuUIShow* show = Load(true, ease);
    // Slide in once fully, then again from a known start frame.
    h.Advance(0.6);
    show->gameObject().SetActive(false);
    show->gameObject().SetActive(true);
    h.Step(15);  // a quarter of a second of game time
    // Start plus the 1920 units of travel times the eased fraction at 0.25 of 0.5 seconds. Linear
    // gives 0.5 and x = -860, InQuad 0.25 and x = -1340, OutExpo 0.96875 and x = 40. A linear
    // slide covers 64 units a frame, so the tolerance of 1 still catches a tween that is one frame
    // off.
    float expected = -1820.0f + 1920.0f * engine::EaseValue(ease, 0.25f, 0.5f);
    EXPECT_NEAR(At(show).x, expected, 1.0f) << engine::EaseName(ease);
  }
}

TEST_F(MenuSlideInTest, HideSwitchesTheImageOffBacksOutOnInBackAndEndsSwitchedOff) {
  game::MainMenuUIShow* show = Load();
  h.Advance(0.6);
  show->Hide();
  // The image goes off at once, while the element itself has to stay active until the slide out is
  // over; only the end of the tween switches it off.
  EXPECT_FALSE(ImageOn(show));
  h.Advance(0.1);
  EXPECT_GT(At(show).x, 100.0f) << "in-back first swings away from where it is going";
  EXPECT_TRUE(show->gameObject().IsActiveSelf());
  h.Advance(0.5);
  EXPECT_EQ(At(show), (Vec2{-1820, 50}));
  EXPECT_FALSE(show->gameObject().IsActiveSelf());
  // The element now stands at its hidden place. The shown place must therefore be remembered and
  // not read again at switch-on: taking -1820 for it would hide the element at -3740 and bring it
  // back to -1820 instead of 100.
  show->gameObject().SetActive(true);
  EXPECT_TRUE(ImageOn(show));
  h.Advance(0.6);
  EXPECT_EQ(At(show), (Vec2{100, 50}));
}

TEST_F(MenuSlideInTest, AShowDuringAHideStaysShown) {
  game::MainMenuUIShow* show = Load();
  h.Advance(0.6);
  show->Hide();
  h.Advance(0.2);
  // Called while the element is still active, so no switch-on takes part: Show alone has to stop
  // the running hide and turn the image back on.
  show->Show();
  EXPECT_TRUE(ImageOn(show));
  // Far longer than a hide takes, so a switch-off left over from the overtaken one would have
  // fired by now.
  h.Advance(2.0);
  EXPECT_TRUE(show->gameObject().IsActiveSelf()) << "the overtaken hide must not switch the element off";
  EXPECT_EQ(At(show), (Vec2{100, 50}));
}

// The missing image stops both directions: the load does not jump to the hidden place, and Hide
// neither moves the element nor switches it off.
TEST_F(MenuSlideInTest, WithoutAnImageItDoesNothing) {
  game::MainMenuUIShow* show = Load(false);
  EXPECT_EQ(At(show), (Vec2{100, 50}));
  show->Hide();
  h.Advance(1.0);
  EXPECT_TRUE(show->gameObject().IsActiveSelf());
  EXPECT_EQ(At(show), (Vec2{100, 50}));
  EXPECT_FALSE(h.log().Contains(LogLevel::Error, ""));
}

// ---- the safe-area fitter

TEST_F(ScreenComponentsTest, SafeAreaFitsTheInsetsInCanvasUnitsAndGrowsTheReferenceHeight) {
  // Insets are in screen pixels, offsets and the reference height in canvas units. `offsetMin`
  // holds left and bottom, `offsetMax` right and top as negative numbers. Only top and bottom add
  // to the reference height.
  struct Case {
    int width, height;
    float match;
    float left, top, right, bottom;
    Vec2 offsetMin, offsetMax;
    float referenceHeight;
  };
  // In the 2400-pixel rows a pixel is 1920 / 2400 = 0.8 units: 100 pixels of notch become 80 and
  // 60 at the bottom 48, so the height grows to 2000, then 2048. In the last row a pixel is 1080 /
  // 540 = 2 units, so 50 become 100. The offsets use the scale from before the growth; at a height
  // of 2000 the same notch would measure 83.3 units.
  const Case cases[] = {
      {1080, 1920, 0, 0, 0, 0, 0, {0, 0}, {0, 0}, 1920},
      // A 100-pixel notch on a 2400-pixel screen whose canvas is 1920 units high.
      {1080, 2400, 1, 0, 100, 0, 0, {0, 0}, {0, -80}, 2000},
      {1080, 2400, 1, 0, 100, 0, 60, {0, 48}, {0, -80}, 2048},
      {1080, 1920, 0, 40, 0, 30, 0, {40, 0}, {-30, 0}, 1920},
      {540, 960, 0, 0, 0, 0, 50, {0, 100}, {0, 0}, 2020},
  };
  for (const Case& c : cases) {
    Display::Reset();
    Display::SetScreenSize(c.width, c.height);
    Display::SetSafeAreaInsets(c.left, c.top, c.right, c.bottom);
    engine::ui::CanvasScaler* scaler = nullptr;
    engine::RectTransform* area = nullptr;
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      SceneObject* canvas = MakeCanvas(w, c.match);
      scaler = canvas->GetComponent<engine::ui::CanvasScaler>();
      SceneObject* safe = w.CreateObject("Safe Area", canvas, true);
      area = safe->rectTransform();
      // Stretched over the whole canvas with no size delta, the area starts with all offsets at
      // zero, so what is measured below comes from the fitter alone.
      area->SetAnchorMin({0, 0});
      area->SetAnchorMax({1, 1});
      area->SetSizeDelta({0, 0});
      safe->AddComponent<game::SafeAreaUI>()->_CanvasRect = canvas->rectTransform();
    }));
    h.Step();
    const std::string at = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_NEAR(area->offsetMin().x, c.offsetMin.x, 1e-3f) << at;
    EXPECT_NEAR(area->offsetMin().y, c.offsetMin.y, 1e-3f) << at;
    EXPECT_NEAR(area->offsetMax().x, c.offsetMax.x, 1e-3f) << at;
    EXPECT_NEAR(area->offsetMax().y, c.offsetMax.y, 1e-3f) << at;
    EXPECT_NEAR(scaler->referenceResolution.y, c.referenceHeight, 1e-3f) << at;
    EXPECT_FLOAT_EQ(scaler->referenceResolution.x, 1080) << at;
  }
}

TEST_F(ScreenComponentsTest, SafeAreaWithoutItsCanvasOrScalerLeavesTheLayoutAlone) {
  // A real inset is needed here: without one the offsets would stay zero even if the fitter ran.
  Display::SetSafeAreaInsets(0, 100, 0, 0);
  // The first pass leaves the canvas reference empty, the second sets it but the canvas has no
  // scaler.
  for (bool withCanvasRect : {false, true}) {
    engine::RectTransform* area = nullptr;
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      SceneObject* canvas = w.CreateObject("Canvas", nullptr, true);
      canvas->AddComponent<engine::ui::Canvas>();  // no scaler
      SceneObject* safe = w.CreateObject("Safe Area", canvas, true);
      area = safe->rectTransform();
      area->SetAnchorMin({0, 0});
      area->SetAnchorMax({1, 1});
      area->SetSizeDelta({0, 0});
      auto* fit = safe->AddComponent<game::SafeAreaUI>();
      if (withCanvasRect) fit->_CanvasRect = canvas->rectTransform();
    }));
    h.Step();
    EXPECT_EQ(area->offsetMax(), (Vec2{0, 0}));
    EXPECT_FALSE(h.log().Contains(LogLevel::Error, ""));
  }
}

// ---- the backdrop

struct BackdropScene {
  // The scene is a callable handed to Build. Cases fill the two flags in this order, renderer then
  // camera, to leave one part out.
  bool withRenderer = true;
  bool withCamera = true;
  void operator()(engine::World& w) const {
    if (withCamera) {
      auto* cam = w.CreateObject("Main Camera");
      cam->SetTag("MainCamera");
      // Off the origin, so that centring on the camera shows; the backdrop's own depth of 4 and
      // scale of 0.5 likewise differ from the fitted result.
      cam->transform().SetPosition({3, -2, -10});
      cam->AddComponent<engine::Camera>()->orthographicSize = 5;
    }
    auto* grass = w.CreateObject("Grass");
    grass->transform().SetPosition({0, 0, 4});
    grass->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    if (withRenderer) {
      // 100 x 200 pixels at 100 per unit: 1 x 2 units.
      grass->AddComponent<engine::SpriteRenderer>()->sprite =
          engine::Sprite::Create(engine::Texture::FromImage(engine::Image(100, 200), "grass"));
    }
    grass->AddComponent<game::AnimationBackgroundColor>();
  }
};

TEST_F(ScreenComponentsTest, TheBackdropCoversTheCameraViewCentredOnItKeepingItsDepth) {
  ASSERT_TRUE(h.Build(BackdropScene{}));
  SceneObject* grass = h->FindObject("Grass");
  // A 540 x 960 screen: the view is 10 units high and 5.625 wide.
  EXPECT_NEAR(grass->transform().localScale().x, 5.625f, 1e-4f);
  // The orthographic size of 5 is half the view's height, so 10 units over the sprite's 2 give 5,
  // and 10 x 540 / 960 = 5.625 over its 1 give the x scale. Each axis is fitted by itself, so the
  // picture's proportions are not kept.
  EXPECT_NEAR(grass->transform().localScale().y, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(grass->transform().localScale().z, 1.0f);
  EXPECT_EQ(grass->transform().position(), (Vec3{3, -2, 4}));
  // Refitted on every switch-on: a wider screen gives a wider backdrop.
  Display::SetScreenSize(960, 960);
  grass->SetActive(false);
  grass->SetActive(true);
  EXPECT_NEAR(grass->transform().localScale().x, 10.0f, 1e-4f);
}

TEST_F(ScreenComponentsTest, TheBackdropLogsWhatIsMissingAndStaysAsItWas) {
  struct Case {
    BackdropScene scene;
    std::string error;
  };
  for (const Case& c : {Case{{false, true}, "No SpriteRenderer found on Grass"},
                        Case{{true, false}, "No Main Camera found in the scene."}}) {
    ASSERT_TRUE(h.Build(c.scene));
    SceneObject* grass = h->FindObject("Grass");
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, c.error)) << c.error;
    EXPECT_EQ(grass->transform().localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(grass->transform().position(), (Vec3{0, 0, 4}));
  }
}

// ---- the blinking light

TEST_F(ScreenComponentsTest, TheLightSwingsBetweenItsBoundsOnATriangleWave) {
  struct Case {
    float min, max, speed;
    double peakAt;  // seconds after the run's start of the first top
  };
  for (const Case& c : {Case{0, 1, 2, 0.5}, Case{0.2f, 0.8f, 2, 0.5}, Case{0, 0.15f, 1, 1.0}}) {
    engine::Light2D* light = nullptr;
    ASSERT_TRUE(h.Build([&](engine::World& w) {
      auto* o = w.CreateObject("Blink");
      light = o->AddComponent<engine::Light2D>();
      auto* blink = o->AddComponent<game::BlinkingLight2d>();
      blink->minIntensity = c.min;
      blink->maxIntensity = c.max;
      blink->blinkSpeed = c.speed;
    }));
    float low = 1e9f, high = -1e9f;
    // A full swing up and down takes 2 / speed seconds, so four seconds hold four swings at speed
    // 2 and two at speed 1.
    const double end = h.time() + 4.0;
    while (h.time() < end) {
      h.Step();
      // The value follows game time exactly: p rises over 1/speed seconds and falls back.
      float t = engine::Time::time() * c.speed;
      // At speed 2 and time 0.75, t is 1.5 and p is 1 - |1.5 - 1| = 0.5; between bounds of 0.2 and
      // 0.8 that is an intensity of 0.5.
      float p = 1.0f - std::fabs(std::fmod(t, 2.0f) - 1.0f);
      EXPECT_NEAR(light->intensity, c.min + (c.max - c.min) * p, 1e-4f);
      low = std::min(low, light->intensity);
      high = std::max(high, light->intensity);
    }
    EXPECT_GE(low, c.min - 1e-5f);
    EXPECT_LE(high, c.max + 1e-5f);
    // Frames need not fall on the turning points. At speed 2 a 60th of a second moves p by 0.033,
    // so the nearest frame is at most 0.017 away from an end.
    EXPECT_NEAR(low, c.min, 0.02f);
    EXPECT_NEAR(high, c.max, 0.02f);
  }
  EXPECT_FLOAT_EQ(game::BlinkingLight2d::Wave(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(game::BlinkingLight2d::Wave(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(game::BlinkingLight2d::Wave(2.0f), 0.0f);
  // Negative input gives the low end. The formula used in the loop above would give -0.5 here.
  EXPECT_FLOAT_EQ(game::BlinkingLight2d::Wave(-0.5f), 0.0f);
}

TEST_F(ScreenComponentsTest, ABlinkWithoutALightDoesNothing) {
  ASSERT_TRUE(h.Build([](engine::World& w) { w.CreateObject("Blink")->AddComponent<game::BlinkingLight2d>(); }));
  h.Advance(1.0);
  EXPECT_FALSE(h.log().Contains(LogLevel::Error, ""));
}

// ---- the frame-rate counter

TEST_F(ScreenComponentsTest, TheFrameRateLabelScalesWithTheScreenHeight) {
  // The expected numbers are 4 and 2 percent of the height with the fraction cut off: 1080 gives
  // 43.2 and 21.6, so 43 and 21. At a height of 24 both fall to 0.
  struct Case {
    int height;
    int fontSize;
    float labelHeight;
  };
  for (const Case& c : {Case{1080, 43, 21}, Case{960, 38, 19}, Case{1920, 76, 38}, Case{24, 0, 0}}) {
    EXPECT_EQ(game::FPSCounter::Style(c.height).fontSize, c.fontSize) << c.height;
    engine::ui::Rect r = game::FPSCounter::LabelRect(600, c.height);
    EXPECT_EQ(r, (engine::ui::Rect{10, 10, 600, c.labelHeight})) << c.height;
  }
  EXPECT_EQ(game::FPSCounter::Style(1080).color, engine::Color::White());
  EXPECT_EQ(game::FPSCounter::Style(1080).alignment, engine::ui::TextAnchor::UpperLeft);
}

TEST_F(ScreenComponentsTest, TheFrameRateTextIsTheWholeRate) {
  struct Case {
    float deltaTime;
    std::string text;
  };
  // The rate is rounded to the nearest whole number: 59.6 shows as 60 and 0.5 as 1. A frame time
  // of zero or less gives empty text, which also avoids the division. The last case is 2 to the
  // 60th, far beyond a 32-bit integer.
  for (const Case& c : {Case{1.0f / 60, "60 FPS"}, Case{0.04f, "25 FPS"}, Case{0.0625f, "16 FPS"}, Case{1.0f / 59.6f, "60 FPS"},
                        Case{1.0f / 1000, "1000 FPS"}, Case{0, ""}, Case{2.0f, "1 FPS"}, Case{-1.0f, ""},
                        Case{0x1p-60f, "1152921504606846976 FPS"}})
    EXPECT_EQ(game::FPSCounter::Text(c.deltaTime), c.text) << c.deltaTime;
}

TEST_F(ScreenComponentsTest, TheFrameRateTextWrittenOverAnEarlierOneKeepsNothingOfIt) {
  // The same string is reused for each write, starting longer than any result, so leftover
  // characters would show. The zero frame time has to empty it.
  std::string shown = "an earlier, longer label";
  for (auto [dt, text] : {std::pair{1.0f / 1000, "1000 FPS"}, std::pair{1.0f / 60, "60 FPS"}, std::pair{0.0f, ""},
                          std::pair{0.04f, "25 FPS"}}) {
    game::FPSCounter::WriteText(dt, shown);
    EXPECT_EQ(shown, text) << dt;
  }
}

TEST_F(ScreenComponentsTest, TheCounterSmoothsFrameTimesAndDrawsNothingUntilOneIsMeasured) {
  engine::RecordingDevice device({540, 960});
  // The render system keeps a plain pointer to this local device, while the world lives on in the
  // fixture, so the pointer is cleared before the test returns.
  engine::RenderSystem::Of(h.world()).SetDevice(&device);
  game::FPSCounter* fps = nullptr;
  ASSERT_TRUE(h.Build([&](engine::World& w) { fps = w.CreateObject("FPS")->AddComponent<game::FPSCounter>(); }));
  // Counts only sprites with a texture, which is how text glyphs are told from plain rectangles.
  auto glyphs = [&] {
    auto s = device.LastFrame().ScreenSprites();
    return std::count_if(s.begin(), s.end(), [](const engine::SpriteDraw& d) { return d.texture != nullptr; });
  };
  h.SetFrameLength(0.0);
  h.Step(3);
  EXPECT_EQ(fps->deltaTime, 0.0f);
  EXPECT_EQ(glyphs(), 0);
  h.SetFrameLength(1.0 / 60);
  h.Step();
  // Each frame moves the smoothed time a tenth of the way to the measured one, so the first step
  // from 0 gives a tenth of 1/60. After 200 frames the remaining gap is 0.9 to the 200th, which is
  // practically nothing.
  EXPECT_NEAR(fps->deltaTime, 0.1f / 60, 1e-7f);
  EXPECT_GT(glyphs(), 0);
  h.Step(199);
  EXPECT_NEAR(fps->deltaTime, 1.0f / 60, 1e-6f);
  EXPECT_EQ(game::FPSCounter::Text(fps->deltaTime), "60 FPS");
  // The glyphs sit in the top-left corner: below y 10 from the top, from x 10.
  for (const engine::SpriteDraw& d : device.LastFrame().ScreenSprites()) {
    if (!d.texture) continue;
    // Screen y counts upward from the bottom, so 10 below the top of a 960-pixel screen is 950.
    // Corner 0 is a glyph's lower left, corner 2 its upper right.
    EXPECT_GE(d.corners[0].x, 10.0f);
    EXPECT_LE(d.corners[2].y, 950.0f + 0.5f);
    EXPECT_GT(d.corners[0].y, 960.0f - 10 - 60);
  }
  engine::RenderSystem::Of(h.world()).SetDevice(nullptr);
}

// ---- the cutout image

TEST_F(ScreenComponentsTest, TheCutoutIsDrawnAndHitOnlyOutsideItsMask) {
  engine::RecordingDevice device({540, 960});
  engine::RenderSystem::Of(h.world()).SetDevice(&device);
  game::CutoutMaskUI* plate = nullptr;
  ASSERT_TRUE(h.Build([&](engine::World& w) {
    SceneObject* canvas = MakeCanvas(w);
    SceneObject* hole = MakeRect(w, "Hole", canvas, {0, 0}, {200, 200});
    // The hole must not take pointers itself, or a hit at the centre would name it and not show
    // whether the plate was missed.
    hole->AddComponent<engine::ui::Image>()->raycastTarget = false;
    hole->AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
    plate = MakeRect(w, "Plate", hole, {0, 0}, {800, 800})->AddComponent<game::CutoutMaskUI>();
  }));
  h.Step();
  auto sprites = device.LastFrame().ScreenSprites();
  auto drawn = std::find_if(sprites.begin(), sprites.end(), [&](const engine::SpriteDraw& d) { return d.source == plate; });
  ASSERT_NE(drawn, sprites.end());
  // The mask marks its area with 1 in the stencil, and the plate draws where the value is not 1:
  // the reverse of an ordinary masked child.
  EXPECT_EQ(drawn->effects.stencilComp, static_cast<int>(engine::StencilCompare::NotEqual));
  EXPECT_EQ(drawn->stencilRef, 1);
  // Pointers follow: the centre (inside the hole) misses the plate, its rim hits it.
  auto hit = [&](Vec2 p) {
    auto r = engine::ui::EventSystem::Of(h.world()).Raycast(p);
    return r.IsValid() ? r.gameObject->name() : std::string("-");
  };
  EXPECT_EQ(hit({270, 480}), "-");
  // At two units a pixel the hole reaches 50 pixels from the centre and the plate 200, so 150 to
  // the right is outside the one and inside the other.
  EXPECT_EQ(hit({270 + 150, 480}), "Plate");
  engine::RenderSystem::Of(h.world()).SetDevice(nullptr);
}

TEST_F(ScreenComponentsTest, TheCutoutKeepsOneCopyPerSourceMaterialAndLeavesTheSourceAlone) {
  game::CutoutMaskUI* plate = nullptr;
  ASSERT_TRUE(h.Build([&](engine::World& w) {
    plate = MakeRect(w, "Plate", MakeCanvas(w), {0, 0}, {100, 100})->AddComponent<game::CutoutMaskUI>();
  }));
  auto first = plate->materialForRendering();
  // Asking again must return the same copy; a new one at each call would make a material for every
  // draw.
  EXPECT_EQ(plate->materialForRendering(), first);
  EXPECT_EQ(first->GetInt("_StencilComp"), static_cast<int>(engine::StencilCompare::NotEqual));
  auto own = engine::Material::InstanceOf(*engine::Material::Default());
  // A new source material needs a copy of its own, distinct from both the earlier copy and the
  // source.
  plate->SetMaterial(own);
  auto second = plate->materialForRendering();
  EXPECT_NE(second, first);
  EXPECT_NE(second, own);
  EXPECT_EQ(second->GetInt("_StencilComp"), static_cast<int>(engine::StencilCompare::NotEqual));
  // The stencil setting belongs on the copies only. Written into a source, above all the shared
  // default, it would change whatever else draws with that material.
  EXPECT_NE(own->GetInt("_StencilComp"), static_cast<int>(engine::StencilCompare::NotEqual));
  EXPECT_NE(engine::Material::Default()->GetInt("_StencilComp"), static_cast<int>(engine::StencilCompare::NotEqual));
}

}  // namespace

// On-screen joysticks driven by scripted touches in a headless world: dead zone, range
// clamp, axis lock, snapping, dynamic placement, two fingers on two joysticks, and a
// joystick switched off mid-drag.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/testing/headless_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_layout.h"

namespace {

using engine::Vec2;
using engine::ui::AxisOptions;
using engine::ui::DynamicJoystick;
using engine::ui::FixedJoystick;
using engine::ui::Joystick;

engine::SceneObject* Rect(engine::World& w, const std::string& name, engine::SceneObject* parent, Vec2 pos, Vec2 size) {
  auto* o = w.CreateObject(name, parent, true);
  o->rectTransform()->SetAnchoredPosition(pos);
  o->rectTransform()->SetSizeDelta(size);
  return o;
}

Vec2 Centre(const engine::SceneObject& o) {
  engine::Vec3 c[4];
  engine::ui::RectLayout::GetWorldCorners(*o.rectTransform(), c);
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// A 540 x 960 screen with the 1080 x 1920 canvas (half a pixel per unit). The fixed stick's
// background is 200 pixels across (a radius of 100 pixels) and centred at (120, 230); the
// dynamic stick takes presses on the lower right quarter and its background is 150 pixels
// across (a radius of 75).
struct JoystickTest : ::testing::Test {
  static constexpr Vec2 kFixedCentre{120, 230};

  engine::testing::HeadlessWorld h;
  FixedJoystick* fixed = nullptr;
  DynamicJoystick* dynamic = nullptr;
  int presses = 0;
  int releases = 0;

  JoystickTest() {
    engine::Input::Reset();
    engine::Display::Reset();
    engine::Display::SetScreenSize(540, 960);
    EXPECT_TRUE(h.Build([this](engine::World& w) {
      auto* canvas = w.CreateObject("Canvas", nullptr, true);
      canvas->AddComponent<engine::ui::Canvas>();
      canvas->AddComponent<engine::ui::CanvasScaler>();
      canvas->AddComponent<engine::ui::GraphicRaycaster>();

      auto* stick = Rect(w, "Fixed", canvas, {-300, -500}, {400, 400});
      auto* bg = Rect(w, "Background", stick, {0, 0}, {400, 400});
      bg->AddComponent<engine::ui::Image>();
      auto* knob = Rect(w, "Handle", bg, {0, 0}, {120, 120});
      knob->AddComponent<engine::ui::Image>()->raycastTarget = false;
      fixed = stick->AddComponent<FixedJoystick>();
      fixed->background = bg->rectTransform();
      fixed->handle = knob->rectTransform();

      auto* zone = Rect(w, "Dynamic", canvas, {270, -500}, {540, 800});
      zone->AddComponent<engine::ui::Image>()->color = {1, 1, 1, 0};
      auto* dbg = Rect(w, "Dynamic Background", zone, {0, 0}, {300, 300});
      dbg->AddComponent<engine::ui::Image>()->raycastTarget = false;
      auto* dknob = Rect(w, "Dynamic Handle", dbg, {0, 0}, {100, 100});
      dknob->AddComponent<engine::ui::Image>()->raycastTarget = false;
      dynamic = zone->AddComponent<DynamicJoystick>();
      dynamic->background = dbg->rectTransform();
      dynamic->handle = dknob->rectTransform();
    }));
    fixed->onPress.AddListener([this] { ++presses; });
    fixed->onRelease.AddListener([this] { ++releases; });
    h.Step();
  }
  ~JoystickTest() override {
    engine::Input::Reset();
    engine::Display::Reset();
  }

  void Down(Vec2 p, int finger = 0) {
    engine::Input::FeedTouchDown(finger, p);
    h.Step();
  }
  void Move(Vec2 p, int finger = 0) {
    engine::Input::FeedTouchMove(finger, p);
    h.Step();
  }
  void Up(Vec2 p, int finger = 0) {
    engine::Input::FeedTouchUp(finger, p);
    h.Step();
  }
};

void ExpectOutput(const Joystick& j, Vec2 want, const std::string& what) {
  EXPECT_NEAR(j.Horizontal(), want.x, 1e-4f) << what;
  EXPECT_NEAR(j.Vertical(), want.y, 1e-4f) << what;
}

}  // namespace

TEST_F(JoystickTest, OutputsFromScriptedTouches) {
  struct Case {
    const char* name;
    float deadZone;
    AxisOptions axis;
    bool snapX, snapY;
    Vec2 drag;  // pixels from the centre
    Vec2 want;
  };
  const Case cases[] = {
      {"free", 0, AxisOptions::Both, false, false, {30, -45}, {0.3f, -0.45f}},
      {"inside the dead zone", 0.2f, AxisOptions::Both, false, false, {15, 10}, {0, 0}},
      {"just outside it, not rescaled", 0.2f, AxisOptions::Both, false, false, {21, 0}, {0.21f, 0}},
      {"clamped to the rim", 0, AxisOptions::Both, false, false, {300, 400}, {0.6f, 0.8f}},
      {"horizontal lock", 0, AxisOptions::Horizontal, false, false, {50, 80}, {0.5f, 0}},
      {"vertical lock", 0, AxisOptions::Vertical, false, false, {50, 80}, {0, 0.8f}},
      {"lock first, then the dead zone", 0.2f, AxisOptions::Horizontal, false, false, {10, 80}, {0, 0}},
      {"locked axis clamps alone", 0, AxisOptions::Horizontal, false, false, {-250, 80}, {-1, 0}},
      {"snap, near the x axis", 0, AxisOptions::Both, true, true, {80, 20}, {1, 0}},
      {"snap, diagonal", 0, AxisOptions::Both, true, true, {-60, 60}, {-1, 1}},
      {"snap, near the y axis", 0, AxisOptions::Both, true, true, {-20, -80}, {0, -1}},
      {"snap x only", 0, AxisOptions::Both, true, false, {30, 30}, {1, 0.3f}},
      {"snap with a lock goes by the sign", 0, AxisOptions::Horizontal, true, false, {-10, 50}, {-1, 0}},
      {"snap inside the dead zone stays 0", 0.2f, AxisOptions::Both, true, true, {10, 10}, {0, 0}},
  };
  for (const Case& c : cases) {
    fixed->deadZone = c.deadZone;
    fixed->axisOptions = c.axis;
    fixed->snapX = c.snapX;
    fixed->snapY = c.snapY;
    Down(kFixedCentre);
    ExpectOutput(*fixed, {0, 0}, std::string(c.name) + " (pressed at the centre)");
    Move(kFixedCentre + c.drag);
    ExpectOutput(*fixed, c.want, c.name);
    Up(kFixedCentre + c.drag);
    ExpectOutput(*fixed, {0, 0}, std::string(c.name) + " (released)");
  }
  EXPECT_EQ(presses, static_cast<int>(std::size(cases)));
  EXPECT_EQ(releases, presses);
}

TEST_F(JoystickTest, HandleShowsTheUnsnappedOutputOverItsRange) {
  fixed->handleRange = 0.5f;
  fixed->snapX = fixed->snapY = true;
  auto* handle = fixed->handle.Get();
  // A press off the centre moves the stick at once, before any drag.
  Down(kFixedCentre + Vec2{60, 0});
  ExpectOutput(*fixed, {1, 0}, "pressed off the centre");
  EXPECT_NEAR(handle->anchoredPosition().x, 0.6f * 200 * 0.5f, 1e-3f);
  // A move smaller than the drag threshold still counts.
  Move(kFixedCentre + Vec2{60, 3});
  EXPECT_NEAR(handle->anchoredPosition().y, 0.03f * 200 * 0.5f, 1e-3f);
  Move(kFixedCentre + Vec2{0, -500});
  EXPECT_NEAR(handle->anchoredPosition().y, -100, 1e-3f);
  Up(kFixedCentre);
  EXPECT_EQ(handle->anchoredPosition(), (Vec2{0, 0}));
}

TEST_F(JoystickTest, DynamicBackgroundAppearsUnderTheFingerAndFollowsPastTheThreshold) {
  engine::SceneObject& bg = dynamic->background->gameObject();
  EXPECT_FALSE(bg.IsActiveSelf());  // hidden until a finger lands
  const Vec2 land{450, 300};
  Down(land);
  EXPECT_TRUE(bg.IsActiveInTree());
  EXPECT_NEAR(Centre(bg).x, land.x, 1e-3f);
  EXPECT_NEAR(Centre(bg).y, land.y, 1e-3f);
  ExpectOutput(*dynamic, {0, 0}, "landed");
  Move(land + Vec2{0, 37.5f});
  ExpectOutput(*dynamic, {0, 0.5f}, "half way up");
  EXPECT_NEAR(Centre(bg).y, land.y, 1e-3f);  // within the threshold it stays
  // Two radii to the left: full output, and the background moves one radius after it.
  Move(land + Vec2{-150, 0});
  ExpectOutput(*dynamic, {-1, 0}, "past the rim");
  EXPECT_NEAR(Centre(bg).x, land.x - 75, 1e-3f);
  Move(land + Vec2{-150, 0});  // no move, no further follow
  EXPECT_NEAR(Centre(bg).x, land.x - 75, 1e-3f);
  Up(land);
  EXPECT_FALSE(bg.IsActiveSelf());
  ExpectOutput(*dynamic, {0, 0}, "released");
  // The next press places it afresh.
  Down({300, 100});
  EXPECT_NEAR(Centre(bg).x, 300, 1e-3f);
  EXPECT_NEAR(Centre(bg).y, 100, 1e-3f);
  Up({300, 100});
}

TEST_F(JoystickTest, TwoFingersDriveTwoJoysticksAndAThirdIsIgnored) {
  Down(kFixedCentre, 0);
  Down({450, 300}, 1);
  engine::Input::FeedTouchMove(0, kFixedCentre + Vec2{-50, 0});
  engine::Input::FeedTouchMove(1, Vec2{450, 300 + 75});
  h.Step();
  ExpectOutput(*fixed, {-0.5f, 0}, "first finger");
  ExpectOutput(*dynamic, {0, 1}, "second finger");
  // Another finger on the fixed stick neither takes it over nor tells a second press.
  Down(kFixedCentre + Vec2{0, 90}, 2);
  Move(kFixedCentre + Vec2{0, 95}, 2);
  ExpectOutput(*fixed, {-0.5f, 0}, "third finger");
  EXPECT_EQ(presses, 1);
  Up(kFixedCentre, 2);
  EXPECT_EQ(releases, 0);
  Up(kFixedCentre, 0);
  ExpectOutput(*fixed, {0, 0}, "first finger up");
  ExpectOutput(*dynamic, {0, 1}, "second finger still down");
  EXPECT_EQ(releases, 1);
  Up({450, 375}, 1);
}

TEST_F(JoystickTest, SwitchedOffMidDragReadsZeroAndReleasesOnce) {
  Down(kFixedCentre);
  Move(kFixedCentre + Vec2{40, 40});
  ASSERT_GT(fixed->Horizontal(), 0);
  fixed->gameObject().SetActive(false);
  ExpectOutput(*fixed, {0, 0}, "switched off");
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(fixed->handle->anchoredPosition(), (Vec2{0, 0}));
  // Back on under the same finger: that finger no longer drives it.
  fixed->gameObject().SetActive(true);
  Move(kFixedCentre + Vec2{-60, 0});
  ExpectOutput(*fixed, {0, 0}, "switched back on");
  Up(kFixedCentre);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(presses, 1);

  // The dynamic one likewise, and it hides its background; disabling the component alone
  // does the same as switching the object off.
  Down({450, 300});
  Move({450, 350});
  ASSERT_GT(dynamic->Vertical(), 0);
  dynamic->SetEnabled(false);
  ExpectOutput(*dynamic, {0, 0}, "dynamic disabled");
  EXPECT_FALSE(dynamic->background->gameObject().IsActiveSelf());
  Up({450, 350});
}

TEST_F(JoystickTest, TheMouseDrivesItWithTheLeftButtonOnly) {
  engine::Input::FeedMouseMove(kFixedCentre);
  engine::Input::FeedMouseButton(1, true);
  h.Step();
  EXPECT_FALSE(fixed->IsPressed());
  engine::Input::FeedMouseButton(1, false);
  engine::Input::FeedMouseButton(0, true);
  h.Step();
  EXPECT_TRUE(fixed->IsPressed());
  engine::Input::FeedMouseMove(kFixedCentre + Vec2{0, -70});
  h.Step();
  ExpectOutput(*fixed, {0, -0.7f}, "mouse drag");
  engine::Input::FeedMouseButton(0, false);
  h.Step();
  ExpectOutput(*fixed, {0, 0}, "mouse up");
  EXPECT_EQ(releases, 1);
}

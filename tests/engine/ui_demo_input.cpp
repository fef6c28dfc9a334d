// The demo scene's text fields, masked image and joysticks, driven headless as a player would
// use them in the window.

#include <string>

#include "engine/core/log.h"
#include "engine/data/project.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "demo/ui_demo_readout.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::ui::InputField;

namespace {

// Runs the UiDemo scene against a recording device, so a test can feed input, then read both the
// components' state and the quads of the last frame. Objects are looked up by their scene names,
// and the Status label serves as the common output that the scene's controls write to.
struct DemoInputTest : UiFixture {
  engine::Log::Capture log;
  engine::RecordingDevice device{{540, 960}};
  void SetUp() override {
    // Set before the scene loads, so the first frame already draws into the recorder.
    engine::RenderSystem::Of(world).SetDevice(&device);
    std::string error;
    // A failed assertion here skips the test body, but TearDown still runs.
    ASSERT_TRUE(engine::Project::Load(&error)) << error;
    ASSERT_TRUE(world.LoadSceneNow("UiDemo"));
    Frame();
  }
  // The device is a member of this fixture and is destroyed before the base's world, so the world
  // has to let go of it first.
  void TearDown() override { engine::RenderSystem::Of(world).SetDevice(nullptr); }
  template <typename T>
  T* Find(const std::string& name) {
    auto* o = world.FindObject(name);
    // Null when the object or the component is missing; the tests dereference the result directly,
    // so their names must match the scene's.
    return o ? o->GetComponent<T>() : nullptr;
  }
  Vec2 CentreOf(const std::string& name) { return ScreenRect(*world.FindObject(name)).center(); }
  std::string Status() { return Find<engine::ui::Text>("Status")->text; }
};

}  // namespace

TEST_F(DemoInputTest, FieldsTakeTextAndTheNameShowsInTheStatus) {
  // The capture starts with the fixture, so this covers project load, scene load and the first
  // frame.
  for (const auto& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
  auto* name = Find<InputField>("Name Field");
  auto* password = Find<InputField>("Password Field");
  Tap(CentreOf("Name Field"));
  ASSERT_TRUE(name->isFocused());
  // Holds characters of two and four UTF-8 bytes, which must reach the label whole.
  engine::Input::FeedText("Jöse 😀");
  Frame();
  engine::Input::FeedKey(engine::KeyCode::Return, true);
  Frame();
  engine::Input::FeedKey(engine::KeyCode::Return, false);
  EXPECT_FALSE(InputField::IsAnyFieldFocused());
  EXPECT_EQ(Status(), "Jöse 😀");

  Tap(CentreOf("Password Field"));
  engine::Input::FeedText("s3cr3t");
  Frame();
  EXPECT_EQ(password->text(), "s3cr3t");
  // The field keeps the real text while its label gets one asterisk per character, six here.
  EXPECT_EQ(password->textComponent->text, "******");
  EXPECT_FALSE(password->placeholder->enabled());
  Tap(CentreOf("Title"));  // a press elsewhere ends the edit; the password is not shown
  EXPECT_FALSE(password->isFocused());
  EXPECT_EQ(Status(), "Jöse 😀");
}

TEST_F(DemoInputTest, BothSticksAtOnceAndTheMaskedImageDrawsThroughTheStencil) {
  auto* aim = Find<engine::ui::FixedJoystick>("Aim Stick");
  auto* move = Find<engine::ui::DynamicJoystick>("Move Stick");
  auto* readout = world.FindObject("Input Canvas")->GetComponent<demo::UiDemoReadout>();
  Vec2 aimAt = CentreOf("Aim Stick"), moveAt = CentreOf("Move Stick");
  Down(aimAt, 0);
  EXPECT_EQ(Status(), "Aim stick held");
  Down(moveAt, 1);
  EXPECT_EQ(Status(), "Move stick held");
  // Both moves are fed before a single frame, each under the finger id that pressed its stick, so
  // neither drag may disturb the other. 200 pixels reads as a direction of length 1.
  engine::Input::FeedTouchMove(0, aimAt + Vec2{-200, 0});
  engine::Input::FeedTouchMove(1, moveAt + Vec2{0, -200});
  Frame();
  EXPECT_EQ(aim->Direction(), (Vec2{-1, 0}));
  EXPECT_EQ(move->Direction(), (Vec2{0, -1}));
  EXPECT_EQ(readout->Line(), "Move 0.00, -1.00   Aim -1.00, 0.00");
  Up(aimAt, 0);
  EXPECT_EQ(Status(), "Aim stick let go");
  Up(moveAt, 1);
  EXPECT_EQ(move->Direction(), (Vec2{0, 0}));

  // The round mask marks the stencil; the cutout draws only outside it.
  int marks = 0, cutouts = 0;
  for (const auto& d : device.LastFrame().ScreenSprites()) {
    auto* c = dynamic_cast<const engine::Component*>(d.source);
    if (!c) continue;
    // With colour writes off a quad touches only the stencil, which tells the mask's marking draws
    // from its visible image.
    if (c->gameObject().name() == "Masked Image" && !d.colorWrite) ++marks;
    if (c->gameObject().name() == "Cutout") {
      ++cutouts;
      EXPECT_EQ(d.effects.stencilComp, static_cast<int>(engine::StencilCompare::NotEqual));
      // With reference 1, NotEqual passes where the mask left no 1, while the Picture's Equal
      // passes only where the stencil matches.
      EXPECT_EQ(d.stencilRef, 1);
    }
    if (c->gameObject().name() == "Picture") {
      EXPECT_EQ(d.effects.stencilComp, static_cast<int>(engine::StencilCompare::Equal));
    }
  }
  EXPECT_EQ(marks, 2);  // in and out
  EXPECT_EQ(cutouts, 1);
}

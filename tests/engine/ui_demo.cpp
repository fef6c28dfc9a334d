// The demo scene read from assets/scenes/UiDemo.json: every element is wired by scene data
// (scene-bound listeners, references between components) and answers pointers headless.

#include <string>

#include "engine/core/log.h"
#include "engine/data/project.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;

namespace {

struct DemoTest : UiFixture {
  engine::Log::Capture log;
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine::Project::Load(&error)) << error;
    ASSERT_TRUE(world.LoadSceneNow("UiDemo"));
    Frame();
  }
  template <typename T>
  T* Find(const std::string& name) {
    auto* o = world.FindObject(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // The screen pixel at the centre of an object's rectangle.
  Vec2 CentreOf(const std::string& name) { return ScreenRect(*world.FindObject(name)).center(); }
  std::string Status() { return Find<engine::ui::Text>("Status")->text; }
};

}  // namespace

TEST_F(DemoTest, LoadsCleanAndEveryControlWorks) {
  for (const auto& e : log.Entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
  EXPECT_EQ(Find<engine::ui::Button>("Play")->caption()->text, "Play");

  Tap(CentreOf("Play"));
  EXPECT_EQ(Status(), "Play pressed");

  // The toggles: 60 is on; a tap on 90 moves the choice.
  auto* t60 = Find<engine::ui::Toggle>("60");
  auto* t90 = Find<engine::ui::Toggle>("90");
  EXPECT_TRUE(t60->isOn());
  Tap(CentreOf("90"));
  EXPECT_TRUE(t90->isOn());
  EXPECT_FALSE(t60->isOn());

  // The slider drives the radial meter and the bar through its scene-bound listeners.
  auto* slider = Find<engine::ui::Slider>("Slider");
  engine::ui::Rect bar = ScreenRect(*world.FindObject("Slider"));
  Down({bar.xMin() + 3 + (bar.width - 6) * 0.25f, bar.center().y});
  Up({bar.xMin() + 3 + (bar.width - 6) * 0.25f, bar.center().y});
  EXPECT_NEAR(slider->value(), 0.25f, 0.01f);
  EXPECT_NEAR(Find<engine::ui::Image>("Meter")->fillAmount, slider->value(), 1e-6f);
  EXPECT_NEAR(Find<engine::ui::Image>("Bar")->fillAmount, slider->value(), 1e-6f);

  // A tap on a row picks it; a drag scrolls the list instead.
  Tap(CentreOf("Row 2"));
  EXPECT_EQ(Status(), "Row 2 picked");
  auto* scroll = Find<engine::ui::ScrollRect>("Scroll View");
  Vec2 start = CentreOf("Row 3");
  Down(start);
  Move(start + Vec2{0, 20});
  Move(start + Vec2{0, 120});
  Up(start + Vec2{0, 120});
  EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f);
  EXPECT_EQ(Status(), "Row 2 picked");
}

// UI tween shortcuts: anchored positions, group alpha, graphic colour and alpha, slider
// values; killing by the rect's transform; a dead target ends its tweens.

#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_tween.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::Tween;
using engine::ui::UiTween;

namespace {
struct UiTweenTest : UiFixture {
  engine::SceneObject* canvas = MakeCanvas();
};
}  // namespace

TEST_F(UiTweenTest, AnchoredPositionAxesRunSideBySideAndDieWithTheTransformsTweens) {
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {100, 100});
  auto* rt = panel->rectTransform();
  UiTween::AnchorPosX(*rt, 300, 0.5f).SetEase(engine::Ease::Linear);
  UiTween::AnchorPosY(*rt, -100, 1.0f).SetEase(engine::Ease::Linear);
  Frames(15);
  EXPECT_NEAR(rt->anchoredPosition().x, 150, 0.5f);
  EXPECT_NEAR(rt->anchoredPosition().y, -25, 0.5f);
  // The screen follows within the frame.
  EXPECT_NEAR(ScreenRect(*panel).center().x, 270 + rt->anchoredPosition().x * 0.5f, 1e-3f);
  Frames(15);
  EXPECT_EQ(rt->anchoredPosition().x, 300);
  // Killing the transform's tweens stops the anchored ones with the scale tween.
  Tween::Scale(*rt, 2.0f, 1.0f);
  EXPECT_EQ(Tween::Kill(*rt), 2);
  Vec2 stopped = rt->anchoredPosition();
  Frames(10);
  EXPECT_EQ(rt->anchoredPosition(), stopped);

  UiTween::AnchorPos(*rt, {0, 0}, 0.25f);
  engine::Log::Capture capture;
  engine::Destroy(panel);
  Frames(30);  // a dead target: the tween ends quietly
  EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(UiTweenTest, GroupAlphaColoursAndSliderValues) {
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {100, 100});
  auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
  auto* box = panel->AddComponent<Box>();
  UiTween::Fade(*group, 0.0f, 0.5f);
  UiTween::Color(*box, {1, 0, 0, 1}, 0.5f);
  Frames(30);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(box->color, (engine::Color{1, 0, 0, 1}));
  UiTween::Fade(*box, 0.25f, 0.5f).SetDelay(0.1f);
  Frames(36);
  EXPECT_EQ(box->color, (engine::Color{1, 0, 0, 0.25f}));

  auto* s = MakeRect("Slider", canvas, {0, 0}, {100, 20})->AddComponent<engine::ui::Slider>();
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  UiTween::Value(*s, 1.0f, 0.1f);
  Frames(10);
  EXPECT_EQ(s->value(), 1.0f);
  ASSERT_GE(heard.size(), 3u);  // every step is heard, the last one the end value
  EXPECT_EQ(heard.back(), 1.0f);
}

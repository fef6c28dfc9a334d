// The immediate-mode label: rectangles in pixels from the top-left land where they should on
// the device (whose y grows upwards), after every canvas; OnGui reaches live, enabled,
// started components only; a throwing one is logged and the rest still draw.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/font_rasterizer.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::Color;
using engine::SpriteDraw;
using engine::ui::Gui;
using engine::ui::GuiStyle;
using engine::ui::TextAnchor;

namespace {

// Draws what its function says in every GUI step.
class Painter : public engine::Component, public engine::ui::IGuiDrawer {
 public:
  std::function<void()> paint;
  int calls = 0;
  void OnGui() override {
    ++calls;
    if (paint) paint();
  }
};

struct GuiTest : UiFixture {
  engine::RecordingDevice device{{540, 960}};
  GuiTest() { engine::RenderSystem::Of(world).SetDevice(&device); }
  ~GuiTest() override { engine::RenderSystem::Of(world).SetDevice(nullptr); }

  Painter* AddPainter(std::function<void()> paint) {
    auto* p = world.CreateObject("Painter")->AddComponent<Painter>();
    p->paint = std::move(paint);
    return p;
  }
  // The screen quads without a source (the GUI's), in order.
  std::vector<SpriteDraw> GuiQuads() {
    std::vector<SpriteDraw> out;
    for (const SpriteDraw& d : device.LastFrame().ScreenSprites())
      if (!d.source) out.push_back(d);
    return out;
  }
};

struct Ink {
  float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
};
Ink InkOf(const std::vector<SpriteDraw>& quads) {
  Ink k;
  for (const SpriteDraw& d : quads) {
    k.xMin = std::min(k.xMin, d.corners[0].x);
    k.xMax = std::max(k.xMax, d.corners[2].x);
    k.yMin = std::min(k.yMin, d.corners[0].y);
    k.yMax = std::max(k.yMax, d.corners[2].y);
  }
  return k;
}

}  // namespace

TEST_F(GuiTest, LabelRectanglesFromTheTopLeftLandOnTheScreen) {
  // A frame-rate label as a counter draws it on this screen: 10 pixels in from the top-left,
  // font size H * 2 / 50, white.
  const int h = engine::Display::screenHeight();
  const int size = h * 2 / 50;
  AddPainter([&] { Gui::Label({10, 10, 540, static_cast<float>(h * 2 / 100)}, "F", GuiStyle{size, Color::White()}); });
  Frame();
  auto quads = GuiQuads();
  ASSERT_EQ(quads.size(), 1u);
  engine::ui::Font& font = *engine::ui::Font::Default();
  const engine::ui::FontMetrics m = font.Face(size).Metrics();
  const engine::ui::GlyphAtlas::Glyph& g = font.Atlas(size).Get(U'F');
  // The first line's ascent starts 10 pixels below the top edge of the screen.
  float baseline = static_cast<float>(h) - 10 - m.ascent;
  EXPECT_NEAR(quads[0].corners[0].x, 10 + static_cast<float>(g.left), 1e-3f);
  EXPECT_NEAR(quads[0].corners[2].y, baseline + static_cast<float>(g.top), 1e-3f);
  EXPECT_NEAR(quads[0].corners[2].x - quads[0].corners[0].x, static_cast<float>(g.width), 1e-3f);
  EXPECT_EQ(quads[0].color, Color::White());
  EXPECT_NE(quads[0].texture, nullptr);
}

TEST_F(GuiTest, AlignmentPlacesTheTextInsideTheRectangle) {
  const engine::ui::Rect box{300, 700, 200, 100};  // from the top-left: y 700..800 down the screen
  TextAnchor anchor = TextAnchor::LowerRight;
  AddPainter([&] { Gui::Label(box, "Hi", GuiStyle{30, Color::Black(), anchor}); });
  Frame();
  Ink lowerRight = InkOf(GuiQuads());
  // The box's bottom is 960 - 800 = 160 pixels above the screen's bottom edge.
  const engine::ui::FontMetrics m = engine::ui::Font::Default()->Face(30).Metrics();
  EXPECT_LE(lowerRight.xMax, 500 + 0.01f);
  EXPECT_GT(lowerRight.xMax, 490);
  EXPECT_GE(lowerRight.yMin, 160);
  EXPECT_NEAR(lowerRight.yMin, 160 - m.descent, 3);  // letters without descenders sit on the baseline
  anchor = TextAnchor::UpperLeft;
  Frame();
  Ink upperLeft = InkOf(GuiQuads());
  EXPECT_GE(upperLeft.xMin, 300);
  EXPECT_LT(upperLeft.xMin, 310);
  EXPECT_LE(upperLeft.yMax, 260 + 0.01f);
  EXPECT_GT(upperLeft.yMax, 260 - m.ascent);
  // Without word wrap a long line runs past the box; nothing is cut.
  anchor = TextAnchor::UpperLeft;
  AddPainter([&] { Gui::Label({0, 0, 10, 10}, "a long line of text", GuiStyle{30}); });
  Frame();
  EXPECT_GT(InkOf(GuiQuads()).xMax, 100);
}

TEST_F(GuiTest, DrawnAfterEveryCanvasAndOnlyForLiveStartedComponents) {
  auto* canvas = MakeCanvas();
  auto* img = MakeRect("Cover", canvas, {0, 0}, {1080, 1920})->AddComponent<engine::ui::Image>();
  auto* p = AddPainter([] { Gui::Label({0, 0, 100, 100}, "x", GuiStyle{40}); });
  Frame();
  const auto sprites = device.LastFrame().ScreenSprites();
  ASSERT_GE(sprites.size(), 2u);
  EXPECT_EQ(sprites.front().source, img);
  EXPECT_EQ(sprites.back().source, nullptr);
  EXPECT_EQ(p->calls, 1);

  p->SetEnabled(false);
  Frame();
  EXPECT_EQ(p->calls, 1);
  EXPECT_TRUE(GuiQuads().empty());
  p->SetEnabled(true);
  p->gameObject().SetActive(false);
  Frame();
  EXPECT_EQ(p->calls, 1);
  p->gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(p->calls, 2);
}

TEST_F(GuiTest, AThrowingDrawerIsLoggedAndLabelsOutsideTheStepDrawNothing) {
  engine::Log::Capture log;
  AddPainter([] { throw std::runtime_error("broken"); });
  AddPainter([] { Gui::Label({0, 0, 100, 100}, "ok", GuiStyle{40}); });
  Frame();
  EXPECT_EQ(GuiQuads().size(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OnGui"));
  EXPECT_FALSE(Gui::IsDrawing());

  // Outside OnGui a label draws nothing and says why once.
  Gui::Label({0, 0, 100, 100}, "stray", GuiStyle{40});
  Gui::Label({0, 0, 100, 100}, "stray", GuiStyle{40});
  int errors = 0;
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Error && e.text.find("outside OnGui") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
}

// A label drawn the same way frame after frame keeps its quads: a new colour must still
// show, and so must its page's newest texture once another label's glyphs came into it.
TEST_F(GuiTest, AKeptLabelShowsANewColourAndItsPagesNewestTexture) {
  Color colour = Color::White();
  bool withSecond = false;
  AddPainter([&] {
    Gui::Label({10, 10, 540, 100}, "ab", GuiStyle{47, colour});
    if (withSecond) Gui::Label({10, 300, 540, 100}, "QWERTZ", GuiStyle{47, colour});
  });
  Frames(2);
  colour = {1, 0, 0, 1};
  Frame();
  auto quads = GuiQuads();
  ASSERT_EQ(quads.size(), 2u);
  for (const SpriteDraw& d : quads) EXPECT_EQ(d.color, colour);
  withSecond = true;
  Frames(2);
  quads = GuiQuads();
  ASSERT_EQ(quads.size(), 8u);
  for (const SpriteDraw& d : quads) EXPECT_EQ(d.texture, quads.back().texture) << "every glyph is on the page's newest texture";
}

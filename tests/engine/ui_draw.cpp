// Canvas drawing through the recording device: drawing order, tints, tilted rects, filled
// images, labels, masks and shared materials.

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/glyphs_ahead.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::Color;
using engine::SpriteDraw;
using engine::ui::Rect;

namespace {

struct DrawTest : UiFixture {
  engine::RecordingDevice device{{540, 960}};
  engine::SceneObject* canvas = MakeCanvas();
  DrawTest() { engine::RenderSystem::Of(world).SetDevice(&device); }
  ~DrawTest() override { engine::RenderSystem::Of(world).SetDevice(nullptr); }

  engine::ui::Image* MakeImage(const std::string& name, engine::SceneObject* parent, Vec2 pos, Vec2 size) {
    return MakeRect(name, parent, pos, size)->AddComponent<engine::ui::Image>();
  }
  std::vector<SpriteDraw> Drawn() {
    Frame();
    return device.LastFrame().ScreenSprites();
  }
  std::vector<SpriteDraw> DrawnBy(const engine::Object* source) {
    std::vector<SpriteDraw> out;
    for (const SpriteDraw& d : Drawn())
      if (d.source == source) out.push_back(d);
    return out;
  }
};

std::shared_ptr<engine::Sprite> TestSprite() {
  static auto s = engine::Sprite::Create(engine::Texture::FromImage(engine::Image(64, 32), "test"));
  return s;
}

float Area(const SpriteDraw& d) {
  float a = 0;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = d.corners[i], q = d.corners[(i + 1) % 4];
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) * 0.5f;
}

// Texture coordinates at each corner, as the device maps them.
void CornerUvs(const SpriteDraw& d, Vec2 uv[4]) {
  uv[0] = d.uvLowerLeft;
  uv[1] = {d.uvUpperRight.x, d.uvLowerLeft.y};
  uv[2] = d.uvUpperRight;
  uv[3] = {d.uvLowerLeft.x, d.uvUpperRight.y};
}

}  // namespace

TEST_F(DrawTest, SiblingAndCanvasOrderIsDrawingOrder) {
  auto* a = MakeImage("A", canvas, {0, 0}, {100, 100});
  auto* b = MakeImage("B", canvas, {0, 0}, {100, 100});
  auto* child = MakeImage("A child", &a->gameObject(), {0, 0}, {50, 50});
  auto* top = MakeCanvas("Top");
  auto* over = MakeImage("Over", top, {0, 0}, {10, 10});
  top->GetComponent<engine::ui::Canvas>()->sortingOrder = 1;
  auto order = [&] {
    std::vector<const engine::Object*> o;
    for (const SpriteDraw& d : Drawn()) o.push_back(d.source);
    return o;
  };
  EXPECT_EQ(order(), (std::vector<const engine::Object*>{a, child, b, over}));
  top->GetComponent<engine::ui::Canvas>()->sortingOrder = -1;
  b->gameObject().SetAsFirstSibling();
  EXPECT_EQ(order(), (std::vector<const engine::Object*>{over, b, a, child}));
  a->gameObject().SetActive(false);
  canvas->GetComponent<engine::ui::Canvas>()->SetEnabled(false);
  EXPECT_EQ(order(), (std::vector<const engine::Object*>{over}));
}

TEST_F(DrawTest, TintsMultiplyAndInvisibleQuadsAreDropped) {
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {200, 200});
  auto* group = panel->AddComponent<engine::ui::CanvasGroup>();
  group->alpha = 0.5f;
  auto* img = MakeImage("Img", panel, {0, 0}, {100, 100});
  img->color = {1, 0.5f, 1, 0.8f};
  img->SetRendererColor({0.5f, 1, 1, 1});
  img->material = engine::Material::InstanceOf(*engine::Material::Default());
  img->material->SetColor("_Color", {1, 1, 0.5f, 1});
  auto d = DrawnBy(img);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].color, (Color{0.5f, 0.5f, 0.5f, 0.4f}));
  group->alpha = 0.0f;
  EXPECT_TRUE(DrawnBy(img).empty());

  // A material shared by two images: one write reaches both.
  group->alpha = 1.0f;
  auto* other = MakeImage("Other", canvas, {0, 0}, {10, 10});
  other->material = img->material;
  img->material->SetFloat("_HsvBright", 1.5f);
  EXPECT_EQ(DrawnBy(other)[0].effects.hsvBright, 1.5f);
  EXPECT_EQ(DrawnBy(img)[0].effects.hsvBright, 1.5f);
}

TEST_F(DrawTest, TiltedRectsDrawForeshortened) {
  auto* img = MakeImage("Card", canvas, {0, 0}, {400, 200});  // 200 x 100 pixels
  img->gameObject().rectTransform()->SetLocalEulerAngles({0, 60, 0});
  auto d = DrawnBy(img);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NEAR(d[0].corners[1].x - d[0].corners[0].x, 100, 1e-3f);  // 200 * cos 60
  EXPECT_NEAR(d[0].corners[3].y - d[0].corners[0].y, 100, 1e-3f);
  EXPECT_NEAR(d[0].corners[0].x, 270 - 50, 1e-3f);
}

TEST_F(DrawTest, FilledImagesShowTheirShareWithMatchingTextureCoordinates) {
  auto* img = MakeImage("Bar", canvas, {0, 0}, {400, 200});
  img->sprite = TestSprite();
  img->type = engine::ui::ImageType::Filled;
  const float full = 200 * 100;  // pixels
  struct Case {
    engine::ui::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
  };
  const Case cases[] = {
      {engine::ui::FillMethod::Horizontal, 0, true, 0.25f}, {engine::ui::FillMethod::Horizontal, 1, true, 0.6f},
      {engine::ui::FillMethod::Vertical, 0, true, 0.5f},    {engine::ui::FillMethod::Vertical, 1, true, 0.1f},
      {engine::ui::FillMethod::Radial360, 0, true, 0.5f},   {engine::ui::FillMethod::Radial360, 1, false, 0.25f},
      {engine::ui::FillMethod::Radial360, 2, true, 1.0f},   {engine::ui::FillMethod::Radial360, 3, true, 0.75f},
  };
  Vec2 uvLL, uvUR;
  TestSprite()->UvCorners(uvLL, uvUR);
  Rect screen = Rect::MinMax(270 - 100, 480 - 50, 270 + 100, 480 + 50);
  auto uvAt = [&](Vec2 p) {
    return Vec2{uvLL.x + (uvUR.x - uvLL.x) * (p.x - screen.x) / screen.width,
                uvLL.y + (uvUR.y - uvLL.y) * (p.y - screen.y) / screen.height};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) + " amount " +
                 std::to_string(c.amount));
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    float area = 0;
    for (const SpriteDraw& d : DrawnBy(img)) {
      area += Area(d);
      Vec2 uv[4];
      CornerUvs(d, uv);
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(uv[i].x, uvAt(d.corners[i]).x, 1e-4f);
        EXPECT_NEAR(uv[i].y, uvAt(d.corners[i]).y, 1e-4f);
        EXPECT_TRUE(screen.Contains(d.corners[i]));
      }
    }
    EXPECT_NEAR(area, full * c.amount, 1.0f);
  }
  // Radial from the bottom, clockwise: an eighth covers the lower-left, not the lower-right.
  img->fillMethod = engine::ui::FillMethod::Radial360;
  img->fillOrigin = 0;
  img->fillClockwise = true;
  img->fillAmount = 0.125f;
  for (const SpriteDraw& d : DrawnBy(img))
    for (const Vec2& p : d.corners) EXPECT_LE(p.x, 270.0f + 1e-3f);
  img->fillAmount = 0.0f;
  EXPECT_TRUE(DrawnBy(img).empty());

  // Part-way through a quarter of a square (100 x 100 pixels): a quarter, then a triangle
  // 50 long and 50 tan 18 degrees high; at 0.45 the sweep passes the quarter's corner.
  img->gameObject().rectTransform()->SetSizeDelta({200, 200});
  struct Partial {
    float amount, area;
  };
  const Partial partials[] = {
      {0.3f, 2500 + 0.5f * 50 * 50 * std::tan(18 * engine::kDeg2Rad)},
      {0.45f, 2500 + 2500 - 0.5f * 50 * 50 * std::tan(18 * engine::kDeg2Rad)},
  };
  for (const Partial& p : partials) {
    img->fillAmount = p.amount;
    float area = 0;
    for (const SpriteDraw& d : DrawnBy(img)) area += Area(d);
    EXPECT_NEAR(area, p.area, 0.5f);
  }
}

TEST_F(DrawTest, LabelsDrawOneQuadPerInkedGlyphFromTheAtlas) {
  auto* label = MakeRect("Label", canvas, {0, 0}, {800, 200})->AddComponent<engine::ui::Text>();
  label->text = "Hi there";
  label->fontSize = 60;
  label->alignment = engine::ui::TextAnchor::MiddleCenter;
  label->color = {1, 0, 0, 1};
  auto d = DrawnBy(label);
  ASSERT_EQ(d.size(), 7u);  // the space has no ink
  std::set<const engine::Texture*> textures;
  float x0 = 1e9f, x1 = -1e9f;
  for (const SpriteDraw& q : d) {
    textures.insert(q.texture);
    EXPECT_EQ(q.color, (Color{1, 0, 0, 1}));
    x0 = std::min(x0, q.corners[0].x);
    x1 = std::max(x1, q.corners[2].x);
  }
  EXPECT_EQ(textures.size(), 1u);
  EXPECT_NE(*textures.begin(), nullptr);
  // Centred: the ink sits evenly about the middle of the screen (at half scale).
  EXPECT_NEAR((x0 + x1) / 2, 270, 3);
  EXPECT_NEAR(label->preferredWidth() * 0.5f, x1 - x0, 4);
  label->SetText("");
  EXPECT_TRUE(DrawnBy(label).empty());
}

// A label keeps its quads while nothing about it changes. After each change below its
// quads must be those a label made afresh with the final settings draws in the same place.
TEST_F(DrawTest, LabelQuadsFollowEveryChangeOfTextLookAndPlace) {
  struct Case {
    const char* what;
    void (*change)(engine::ui::Text& label, engine::SceneObject& holder);
  };
  using engine::ui::Text;
  const Case cases[] = {
      {"text", [](Text& t, auto&) { t.SetText("Bye now"); }},
      {"colour", [](Text& t, auto&) { t.color = {0, 1, 0, 0.5f}; }},
      {"font size", [](Text& t, auto&) { t.fontSize = 90; }},
      {"alignment", [](Text& t, auto&) { t.alignment = engine::ui::TextAnchor::LowerRight; }},
      {"line spacing", [](Text& t, auto&) { t.text = "Hi\nthere"; t.lineSpacing = 2.0f; }},
      {"rect size", [](Text& t, auto&) { t.gameObject().rectTransform()->SetSizeDelta({300, 400}); }},
      {"holder moved", [](Text&, auto& h) { h.rectTransform()->SetAnchoredPosition({-120, 300}); }},
      {"holder turned", [](Text&, auto& h) { h.transform().SetLocalEulerAngles({0, 0, 30}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* holder = MakeRect(std::string("Holder ") + c.what, canvas, {0, 0}, {900, 600});
    auto* label = MakeRect("Label", holder, {0, 0}, {800, 200})->AddComponent<Text>();
    label->text = "Hi there";
    label->fontSize = 60;
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    ASSERT_FALSE(DrawnBy(label).empty());
    c.change(*label, *holder);
    auto* fresh = MakeRect("Fresh", holder, {0, 0}, {800, 200})->AddComponent<Text>();
    fresh->gameObject().rectTransform()->SetSizeDelta(label->gameObject().rectTransform()->sizeDelta());
    fresh->text = label->text;
    fresh->fontSize = label->fontSize;
    fresh->alignment = label->alignment;
    fresh->lineSpacing = label->lineSpacing;
    fresh->color = label->color;
    Frame();
    std::vector<SpriteDraw> got, want;
    for (const SpriteDraw& d : device.LastFrame().ScreenSprites()) {
      if (d.source == label) got.push_back(d);
      if (d.source == fresh) want.push_back(d);
    }
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(got.empty());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].texture, want[i].texture);
      EXPECT_EQ(got[i].color, want[i].color);
      EXPECT_EQ(got[i].uvLowerLeft, want[i].uvLowerLeft);
      EXPECT_EQ(got[i].uvUpperRight, want[i].uvUpperRight);
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[i].corners[k].x, want[i].corners[k].x, 1e-3f);
        EXPECT_NEAR(got[i].corners[k].y, want[i].corners[k].y, 1e-3f);
      }
    }
    holder->SetActive(false);
  }
}

// New glyphs drawn into a shared atlas page give the page a new texture; a label that
// drew from the old one must draw from the new one from the next frame on (in the frame
// the glyphs arrive, labels drawn before them still use the old one, which lives on).
TEST_F(DrawTest, LabelsKeepDrawingFromTheirPagesNewestTexture) {
  auto* first = MakeRect("First", canvas, {0, 200}, {800, 200})->AddComponent<engine::ui::Text>();
  first->text = "ab";
  first->fontSize = 47;
  ASSERT_FALSE(DrawnBy(first).empty());
  auto* second = MakeRect("Second", canvas, {0, -200}, {800, 200})->AddComponent<engine::ui::Text>();
  second->text = "QWERTZ";
  second->fontSize = 47;
  Frames(2);
  std::set<const engine::Texture*> firsts, seconds;
  for (const SpriteDraw& d : device.LastFrame().ScreenSprites()) {
    if (d.source == first) firsts.insert(d.texture);
    if (d.source == second) seconds.insert(d.texture);
  }
  ASSERT_EQ(seconds.size(), 1u);
  EXPECT_EQ(firsts, seconds);
}

// Before a window's first frame the glyphs of every label that is on go into the atlases
// ahead. The labels must then draw exactly what they draw with glyphs made on demand: the
// same quads, showing the same pixels (a glyph's place in its page may differ), with each
// page's texture made once, so that every label draws from the same one. Labels that are
// off are left to get theirs on demand.
TEST_F(DrawTest, GlyphsRasterizedAheadDrawWhatGlyphsMadeOnDemandDraw) {
  using engine::ui::Font;
  using engine::ui::Text;
  // Two fonts of one file: their atlases are apart, one filled ahead, the other on demand.
  auto ahead = std::make_shared<Font>(Font::Default()->file());
  auto onDemand = std::make_shared<Font>(Font::Default()->file());
  if (!ahead->IsReadable()) GTEST_SKIP() << "no font rasterizer";
  const char* texts[] = {"Play Game", "Guest 42\nqz!"};
  const int kSizes[] = {53, 61};
  std::vector<Text*> aheadLabels, onDemandLabels;
  auto* later = MakeRect("Switched on later", canvas, {0, 0}, {1080, 1920});
  for (int i = 0; i < 2; ++i)
    for (bool isAhead : {true, false}) {
      auto* label = MakeRect("Label", isAhead ? canvas : later, {0, 300.0f * i}, {900, 300})->AddComponent<Text>();
      label->text = texts[i];
      label->fontSize = kSizes[i];  // two atlases, filled side by side
      label->font = isAhead ? ahead : onDemand;
      (isAhead ? aheadLabels : onDemandLabels).push_back(label);
    }
  later->SetActive(false);
  engine::ui::RasterizeShownGlyphs(world);
  for (int size : kSizes) EXPECT_EQ(onDemand->Atlas(size).pageCount(), 0) << "labels that are off get no glyphs ahead";
  later->SetActive(true);
  Frame();
  auto drawnBy = [&](const Text* label) {
    std::vector<SpriteDraw> out;
    for (const SpriteDraw& d : device.LastFrame().ScreenSprites())
      if (d.source == label) out.push_back(d);
    return out;
  };
  // The coverage a quad shows, row by row.
  auto ink = [](const SpriteDraw& d) {
    const engine::Image& page = d.texture->image();
    const float size = static_cast<float>(page.width);
    const int x0 = static_cast<int>(std::lround(d.uvLowerLeft.x * size));
    const int y0 = static_cast<int>(std::lround(d.uvUpperRight.y * size));
    const int x1 = static_cast<int>(std::lround(d.uvUpperRight.x * size));
    const int y1 = static_cast<int>(std::lround(d.uvLowerLeft.y * size));
    std::vector<uint8_t> out;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) out.push_back(page.Pixel(x, y)[0]);
    return out;
  };
  std::set<const engine::Texture*> aheadPages;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(texts[i]);
    std::vector<SpriteDraw> got = drawnBy(aheadLabels[static_cast<size_t>(i)]);
    std::vector<SpriteDraw> want = drawnBy(onDemandLabels[static_cast<size_t>(i)]);
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(got.empty());
    for (size_t k = 0; k < got.size(); ++k) {
      aheadPages.insert(got[k].texture);
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(got[k].corners[c].x, want[k].corners[c].x, 1e-3f);
        EXPECT_NEAR(got[k].corners[c].y, want[k].corners[c].y, 1e-3f);
      }
      EXPECT_EQ(ink(got[k]), ink(want[k])) << "glyph " << k;
    }
  }
  EXPECT_EQ(aheadPages.size(), static_cast<size_t>(ahead->Atlas(kSizes[0]).pageCount() + ahead->Atlas(kSizes[1]).pageCount()));
}

// The frame lays the canvases out once before drawing; drawing outside a frame, or into a
// device whose size changed in the meantime, lays out afresh.
TEST_F(DrawTest, DrawingOutsideTheFrameOrAtANewSizeLaysOutAgain) {
  auto* image = MakeImage("Image", canvas, {0, 0}, {200, 200});
  ASSERT_EQ(DrawnBy(image).size(), 1u);
  EXPECT_NEAR(DrawnBy(image)[0].corners[0].x, 270 - 50, 1e-3f);
  image->rectTransform().SetAnchoredPosition({200, 0});
  engine::RenderSystem::Of(world).DrawFrame();
  auto d = device.LastFrame().ScreenSprites();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NEAR(d[0].corners[0].x, 270 + 100 - 50, 1e-3f);
  // Twice as wide a screen: the canvas scales by width, so the image is twice as big.
  device.SetSize({1080, 960});
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NEAR(d[0].corners[1].x - d[0].corners[0].x, 200, 1e-3f);
}

TEST_F(DrawTest, MasksCutAlignedQuadsAndStencilTurnedOnes) {
  auto* window = MakeRect("Window", canvas, {0, 0}, {200, 200});  // 100 x 100 pixels
  window->AddComponent<engine::ui::RectMask2D>();
  auto* half = MakeImage("Half", window, {100, 0}, {200, 100});  // sticks out on the right
  half->sprite = TestSprite();
  auto* away = MakeImage("Away", window, {600, 0}, {100, 100});
  auto* turned = MakeImage("Turned", window, {0, 0}, {300, 50});
  turned->gameObject().rectTransform()->SetLocalEulerAngles({0, 0, 30});
  Frame();
  const auto& frame = device.LastFrame();
  std::vector<SpriteDraw> halfDraws, turnedDraws, masks;
  bool clearedAfter = false;
  for (const auto& c : frame.commands) {
    if (c.kind == engine::RecordedCommand::Kind::ClearStencil && !turnedDraws.empty()) clearedAfter = true;
    if (c.kind != engine::RecordedCommand::Kind::Sprite) continue;
    if (c.sprite.source == half) halfDraws.push_back(c.sprite);
    if (c.sprite.source == turned) turnedDraws.push_back(c.sprite);
    if (!c.sprite.colorWrite) masks.push_back(c.sprite);
    EXPECT_NE(c.sprite.source, away);
  }
  ASSERT_EQ(halfDraws.size(), 1u);
  // Half the quad is left: x from 270 to 320, texture coordinates cut at the middle.
  EXPECT_NEAR(halfDraws[0].corners[0].x, 270, 1e-3f);
  EXPECT_NEAR(halfDraws[0].corners[1].x, 320, 1e-3f);
  Vec2 uvLL, uvUR;
  TestSprite()->UvCorners(uvLL, uvUR);
  EXPECT_NEAR(halfDraws[0].uvUpperRight.x, (uvLL.x + uvUR.x) / 2, 1e-5f);
  EXPECT_EQ(halfDraws[0].uvLowerLeft, uvLL);
  ASSERT_EQ(turnedDraws.size(), 1u);
  EXPECT_EQ(turnedDraws[0].effects.stencilComp, static_cast<int>(engine::StencilCompare::Equal));
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_EQ(masks[0].stencilWrite, engine::StencilWrite::Replace);
  EXPECT_EQ(masks[0].stencilRef, turnedDraws[0].stencilRef);
  EXPECT_NEAR(masks[0].corners[0].x, 220, 1e-3f);
  EXPECT_NEAR(masks[0].corners[2].x, 320, 1e-3f);
  EXPECT_TRUE(clearedAfter);
}

// Rect transform layout: the canvas scaler, anchors and pivots at two phone screens, the
// anchored and local positions kept in step, and screen points in tilted rects.

#include <cmath>

#include "engine/ui/rect_transform_utility.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::ui::Rect;

namespace {

void ExpectRectNear(const Rect& got, const Rect& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.xMin(), want.xMin(), 0.01f);
  EXPECT_NEAR(got.yMin(), want.yMin(), 0.01f);
  EXPECT_NEAR(got.xMax(), want.xMax(), 0.01f);
  EXPECT_NEAR(got.yMax(), want.yMax(), 0.01f);
}

struct LayoutTest : UiFixture {};

}  // namespace

TEST_F(LayoutTest, ScalerAndAnchorsAtTwoScreens) {
  struct Case {
    int width, height;
    float match;
    float scale;  // wr^(1-m) * hr^m
  };
  const Case cases[] = {
      {540, 960, 0.0f, 0.5f},
      {540, 960, 1.0f, 0.5f},
      {1080, 2340, 0.0f, 1.0f},
      {1080, 2340, 1.0f, 1.21875f},
      {1080, 2340, 0.5f, std::sqrt(1.21875f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
    engine::World w;
    engine::Display::SetScreenSize(c.width, c.height);
    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::CanvasScaler>()->matchWidthOrHeight = c.match;
    auto rect = [&](const char* name, engine::SceneObject* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos,
                    Vec2 size) {
      auto* o = w.CreateObject(name, parent, true);
      auto* rt = o->rectTransform();
      rt->SetAnchorMin(amin);
      rt->SetAnchorMax(amax);
      rt->SetPivot(pivot);
      rt->SetAnchoredPosition(pos);
      rt->SetSizeDelta(size);
      return o;
    };
    auto* corner = rect("Corner", canvas, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {200, 100});
    auto* bar = rect("Bar", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-100, 150});
    auto* inset = rect("Inset", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    inset->rectTransform()->SetOffsetMin({10, 20});
    inset->rectTransform()->SetOffsetMax({-30, -40});
    auto* child = rect("Child", corner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}, {50, 50});
    w.RunFrame(1.0 / 60.0);

    float s = c.scale, W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    EXPECT_NEAR(canvas->GetComponent<engine::ui::Canvas>()->scaleFactor(), s, 1e-5f);
    Rect canvasRect = engine::ui::RectLayout::GetRect(*canvas->rectTransform());
    EXPECT_NEAR(canvasRect.width, W / s, 0.01f);
    EXPECT_NEAR(canvasRect.height, H / s, 0.01f);
    ExpectRectNear(ScreenRect(*canvas), Rect::MinMax(0, 0, W, H), "canvas");
    ExpectRectNear(ScreenRect(*corner), Rect::MinMax(W - 240 * s, H - 140 * s, W - 40 * s, H - 40 * s), "corner");
    ExpectRectNear(ScreenRect(*bar), Rect::MinMax(50 * s, 20 * s, W - 50 * s, 170 * s), "bar");
    ExpectRectNear(ScreenRect(*inset), Rect::MinMax(10 * s, 20 * s, W - 30 * s, H - 40 * s), "inset");
    // The child's pivot (its lower-left corner) sits 10 units up and right of the corner
    // rect's centre.
    Vec2 centre{W - 140 * s, H - 90 * s};
    ExpectRectNear(ScreenRect(*child), Rect::MinMax(centre.x + 10 * s, centre.y + 10 * s, centre.x + 60 * s, centre.y + 60 * s),
                   "child");
    // The local position matches the anchored one.
    EXPECT_NEAR(corner->transform().localPosition().x, W / s / 2 - 40, 0.01f);
    EXPECT_NEAR(corner->transform().localPosition().y, H / s / 2 - 40, 0.01f);
  }
}

TEST_F(LayoutTest, AnEmptyScreenOrReferenceDoesNotCollapseTheCanvas) {
  engine::ui::CanvasScaler scaler;
  EXPECT_EQ(scaler.ScaleFor(0, 0), 1.0f);
  scaler.referenceResolution = {0, 0};
  EXPECT_EQ(scaler.ScaleFor(540, 960), 1.0f);
  scaler.uiScaleMode = engine::ui::CanvasScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 2.0f;
  EXPECT_EQ(scaler.ScaleFor(0, 0), 2.0f);
}

TEST_F(LayoutTest, ResizedScreenKeepsAnchoredPositions) {
  auto* canvas = MakeCanvas();
  auto* corner = MakeRect("Corner", canvas, {-40, -40}, {200, 100}, {1, 1}, {1, 1}, {1, 1});
  Frame();
  EXPECT_NEAR(ScreenRect(*corner).xMax(), 540 - 20, 0.01f);
  engine::Display::SetScreenSize(1080, 2340);
  Frame();
  EXPECT_EQ(corner->rectTransform()->anchoredPosition(), (Vec2{-40, -40}));
  EXPECT_NEAR(ScreenRect(*corner).xMax(), 1080 - 40, 0.01f);
  EXPECT_NEAR(ScreenRect(*corner).yMax(), 2340 - 40, 0.01f);
}

TEST_F(LayoutTest, LocalAndAnchoredPositionsFollowEachOther) {
  auto* canvas = MakeCanvas();
  auto* panel = MakeRect("Panel", canvas, {0, 0}, {100, 100}, {1, 0.5f}, {1, 0.5f});
  auto* rt = panel->rectTransform();
  Frame();
  // Anchored at the middle of the right edge: local x is half the canvas width.
  EXPECT_EQ(rt->localPosition().x, 540.0f);

  // A local move (as a local-position tween makes) shows up as an anchored move.
  rt->SetLocalPosition({-760, 0, 0});
  Frame();
  EXPECT_EQ(rt->anchoredPosition(), (Vec2{-1300, 0}));
  EXPECT_NEAR(ScreenRect(*panel).center().x, (540 - 1300) * 0.5f + 270, 0.01f);

  // An anchored move shows up in the local position, and a world move in both.
  rt->SetAnchoredPosition({-200, 50});
  Frame();
  EXPECT_EQ(rt->localPosition(), (Vec3{340, 50, 0}));
  rt->SetPosition({270, 480, 0});  // the screen's centre
  engine::ui::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(rt->anchoredPosition().x, -540, 0.01f);
  EXPECT_NEAR(rt->anchoredPosition().y, 0, 0.01f);
  // The rotation and scale are not positions: writing them leaves the anchored position.
  rt->SetLocalEulerAngles({0, 0, 30});
  rt->SetLocalScale({2, 2, 1});
  Frame();
  EXPECT_NEAR(rt->anchoredPosition().x, -540, 0.01f);
}

// Local moves are read back from the rects written since the last layout; each case makes
// one where it could be missed and checks it still becomes an anchored move.
TEST_F(LayoutTest, LocalMovesAreReadBackWhereverTheRectIs) {
  struct Case {
    const char* what;
    void (*move)(LayoutTest& t, engine::SceneObject& canvas, engine::SceneObject& panel, engine::SceneObject& other);
  };
  const Case cases[] = {
      {"under a switched-off parent",
       [](LayoutTest&, auto&, auto& panel, auto&) {
         panel.parent()->SetActive(false);
         panel.rectTransform()->SetLocalPosition({-760, 0, 0});
       }},
      {"under a switched-off canvas, switched on again",
       [](LayoutTest& t, auto& canvas, auto& panel, auto&) {
         canvas.SetActive(false);
         t.Frame();
         panel.rectTransform()->SetLocalPosition({-760, 0, 0});
         t.Frame();
         canvas.SetActive(true);
       }},
      {"moved to a second canvas after the write",
       [](LayoutTest&, auto&, auto& panel, auto& other) {
         panel.rectTransform()->SetLocalPosition({-760, 0, 0});
         auto* holder = other.GetChild(0);
         panel.SetParent(holder, false);
       }},
      {"written twice in a frame, in a world beside another",
       [](LayoutTest&, auto&, auto& panel, auto&) {
         engine::World second;
         auto* o = second.CreateObject("Elsewhere", nullptr, true);
         o->rectTransform()->SetLocalPosition({1, 2, 0});
         panel.rectTransform()->SetLocalPosition({0, 0, 0});
         panel.rectTransform()->SetLocalPosition({-760, 0, 0});
         o->rectTransform()->SetLocalPosition({3, 4, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* canvas = MakeCanvas(std::string("Canvas ") + c.what);
    auto* holder = MakeRect("Holder", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* panel = MakeRect("Panel", holder, {0, 0}, {100, 100}, {1, 0.5f}, {1, 0.5f});
    auto* other = MakeCanvas(std::string("Other ") + c.what);
    MakeRect("Other Holder", other, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    Frame();
    ASSERT_EQ(panel->rectTransform()->localPosition().x, 540.0f);
    c.move(*this, *canvas, *panel, *other);
    Frame();
    // Anchored at the middle of the right edge, 540 from the holder's centre.
    EXPECT_EQ(panel->rectTransform()->anchoredPosition(), (Vec2{-1300, 0}));
    canvas->SetActive(false);
    other->SetActive(false);
  }
}

TEST_F(LayoutTest, CanvasSwitchingOnLaysChildrenOutBeforeTheirFirstCallbacks) {
  // What a banner's wake reads as its resting place.
  struct WakeProbe : engine::Component {
    Vec3 seen{-1, -1, -1};
    void Wake() override { seen = transform().localPosition(); }
  };
  // A scene built in one go: the canvas places its tree as it switches on, before children wake.
  world.RegisterScene("Built", [](engine::World& w) {
    auto* canvas = w.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    canvas->AddComponent<engine::ui::CanvasScaler>();
    auto* banner = w.CreateObject("Banner", canvas, true);
    banner->rectTransform()->SetAnchoredPosition({0, 600});
    banner->AddComponent<WakeProbe>();
  });
  ASSERT_TRUE(world.LoadSceneNow("Built"));
  EXPECT_EQ(world.FindObject("Banner")->GetComponent<WakeProbe>()->seen, (Vec3{0, 600, 0}));

  // A canvas kept off until later does the same when it comes on.
  auto* menu = world.CreateObject("Menu", nullptr, true);
  menu->SetActive(false);
  menu->AddComponent<engine::ui::Canvas>();
  menu->AddComponent<engine::ui::CanvasScaler>();
  auto* corner = MakeRect("Corner", menu, {-40, -40}, {100, 100}, {1, 1}, {1, 1});
  auto* probe = corner->AddComponent<WakeProbe>();
  menu->SetActive(true);
  EXPECT_EQ(probe->seen, (Vec3{540 - 40, 960 - 40, 0}));
}

TEST_F(LayoutTest, ScreenPointsInTiltedAndTurnedRects) {
  auto* canvas = MakeCanvas();
  // 400 x 200 units at the centre of the screen: 200 x 100 pixels at scale 0.5.
  auto* card = MakeRect("Card", canvas, {0, 0}, {400, 200});
  auto* rt = card->rectTransform();
  Frame();
  Vec2 local;
  ASSERT_TRUE(engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {270 + 50, 480 + 25}, local));
  EXPECT_NEAR(local.x, 100, 1e-3f);
  EXPECT_NEAR(local.y, 50, 1e-3f);

  // Tilted 60 degrees about y the card shows half as wide: the same screen point is twice as
  // far out along x, and a point past the narrowed edge misses.
  rt->SetLocalEulerAngles({0, 60, 0});
  ASSERT_TRUE(engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {270 + 50, 480 + 25}, local));
  EXPECT_NEAR(local.x, 200, 1e-2f);
  EXPECT_NEAR(local.y, 50, 1e-3f);
  EXPECT_TRUE(engine::ui::RectTransformUtility::RectangleContainsScreenPoint(*rt, {270 + 49, 480}));
  EXPECT_FALSE(engine::ui::RectTransformUtility::RectangleContainsScreenPoint(*rt, {270 + 51, 480}));

  // Edge-on there is no point to find.
  rt->SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {270, 480}, local));

  // Turned 90 degrees about z, screen up is the card's +x.
  rt->SetLocalEulerAngles({0, 0, 90});
  ASSERT_TRUE(engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {270, 480 + 40}, local));
  EXPECT_NEAR(local.x, 80, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
}

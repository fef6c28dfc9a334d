// The layout keeps each canvas's rects from one frame to the next and places again only
// what changed; the drawing reads the rectangles that layout worked out. Every way a rect's
// place can change must still show in the next frame: each case below makes one change
// after the layout has settled and checks every rect against a placement worked out afresh,
// and every drawn box against its rect's corners.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tween.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::SceneObject;
using engine::ui::Rect;

namespace {

struct KeptLayoutTest : UiFixture {
  engine::RecordingDevice device{{540, 960}};
  KeptLayoutTest() { engine::RenderSystem::Of(world).SetDevice(&device); }
  ~KeptLayoutTest() override { engine::RenderSystem::Of(world).SetDevice(nullptr); }

  // The corners climbing to the root, outside any drawing: what a layout from scratch gives.
  static void FreshCorners(const SceneObject& o, Vec2 out[4]) {
    const engine::RectTransform& rt = *o.rectTransform();
    const Rect r = engine::ui::RectLayout::GetRect(rt);
    const engine::Affine3 m = engine::ui::RectLayout::CurrentLocalToWorld(rt);
    const Vec2 local[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    for (int i = 0; i < 4; ++i) out[i] = m.ApplyPoint({local[i].x, local[i].y, 0}).xy();
  }

  // Every rect under `root` sits where its anchored position says, and every box was drawn
  // over its rect.
  void ExpectPlacedAfresh(const SceneObject& root) {
    std::vector<const SceneObject*> all;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
      for (const SceneObject* ch : o.children()) {
        all.push_back(ch);
        walk(*ch);
      }
    };
    walk(root);
    for (const SceneObject* o : all) {
      if (!o->rectTransform()) continue;
      SCOPED_TRACE(o->name());
      const Vec3 want = engine::ui::RectLayout::LocalPositionFor(*o->rectTransform());
      EXPECT_NEAR(o->rectTransform()->localPosition().x, want.x, 1e-3f);
      EXPECT_NEAR(o->rectTransform()->localPosition().y, want.y, 1e-3f);
      if (!o->IsActiveInTree()) continue;
      const Box* box = o->GetComponent<Box>();
      if (!box) continue;
      const std::vector<engine::SpriteDraw> sprites = device.LastFrame().ScreenSprites();
      const engine::SpriteDraw* drawn = nullptr;
      for (const engine::SpriteDraw& d : sprites)
        if (d.source == box) drawn = &d;
      ASSERT_NE(drawn, nullptr);
      Vec2 fresh[4];
      FreshCorners(*o, fresh);
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(drawn->corners[i].x, fresh[i].x, 1e-2f) << i;
        EXPECT_NEAR(drawn->corners[i].y, fresh[i].y, 1e-2f) << i;
      }
    }
  }
};

// A canvas with a panel (a box) holding a stretched child with a box in its corner, a list
// laid out by a vertical group, a label sized by a fitter with a box pinned below it, and
// a holder of another size to move things to.
struct Scene {
  SceneObject* canvas = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* inner = nullptr;
  SceneObject* corner = nullptr;
  SceneObject* list = nullptr;
  std::vector<SceneObject*> rows;
  engine::ui::Text* label = nullptr;
  SceneObject* underLabel = nullptr;
  SceneObject* holder = nullptr;
};

Scene Build(KeptLayoutTest& t, const std::string& name) {
  Scene s;
  s.canvas = t.MakeCanvas(name);
  s.panel = &t.MakeBox("Panel", s.canvas, {0, 200}, {600, 400})->gameObject();
  s.inner = t.MakeRect("Inner", s.panel, {0, 0}, {-40, -40}, {0, 0}, {1, 1});
  s.corner = t.MakeRect("Corner", s.inner, {-10, -10}, {50, 50}, {1, 1}, {1, 1}, {1, 1});
  s.corner->AddComponent<Box>();
  s.list = t.MakeRect("List", s.canvas, {0, -400}, {500, 600});
  s.list->AddComponent<engine::ui::VerticalLayoutGroup>();
  for (int i = 0; i < 3; ++i) s.rows.push_back(&t.MakeBox("Row " + std::to_string(i), s.list, {0, 0}, {0, 0})->gameObject());
  SceneObject* label = t.MakeRect("Label", s.canvas, {0, 700}, {400, 50});
  s.label = label->AddComponent<engine::ui::Text>();
  s.label->text = "one";
  label->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit = engine::ui::FitMode::PreferredSize;
  s.underLabel = t.MakeRect("Under Label", label, {0, 0}, {100, 20}, {0.5f, 0}, {0.5f, 0}, {0.5f, 1});
  s.underLabel->AddComponent<Box>();
  s.holder = t.MakeRect("Holder", s.canvas, {0, -800}, {300, 100});
  return s;
}

// The local positions of the scene's rects and the quads of their boxes, in a fixed order,
// to tell whether a change moved anything.
std::vector<float> Placement(const engine::RecordingDevice& device, const Scene& s) {
  std::vector<const SceneObject*> objects = {s.panel, s.inner, s.corner, s.underLabel};
  objects.insert(objects.end(), s.rows.begin(), s.rows.end());
  const std::vector<engine::SpriteDraw> sprites = device.LastFrame().ScreenSprites();
  std::vector<float> out;
  for (const SceneObject* o : objects) {
    const Vec3 p = o->transform().localPosition();
    out.insert(out.end(), {p.x, p.y});
    for (const engine::SpriteDraw& d : sprites)
      if (d.source == o->GetComponent<Box>())
        for (const Vec2& c : d.corners) out.insert(out.end(), {c.x, c.y});
  }
  return out;
}

}  // namespace

TEST_F(KeptLayoutTest, EveryChangeThatMovesARectShowsInTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void(KeptLayoutTest&, Scene&)> change;
    bool movesSomething = true;
  };
  using engine::RectTransform;
  const Case cases[] = {
      {"an anchored position written directly", [](auto&, Scene& s) { s.corner->rectTransform()->SetAnchoredPosition({-30, -5}); }},
      {"a parent's size written directly", [](auto&, Scene& s) { s.panel->rectTransform()->SetSizeDelta({300, 200}); }},
      {"a parent's anchors and pivot written directly",
       [](auto&, Scene& s) {
         RectTransform& rt = *s.panel->rectTransform();
         rt.SetAnchorMin({0, 0});
         rt.SetAnchorMax({0.5f, 1});
         rt.SetPivot({0, 0.5f});
       }},
      {"a grandparent moved in the world", [](auto&, Scene& s) { s.panel->rectTransform()->SetPosition({100, 300, 0}); }},
      {"a grandparent turned and scaled",
       [](auto&, Scene& s) {
         s.panel->rectTransform()->SetLocalEulerAngles({0, 0, 90});
         s.panel->rectTransform()->SetLocalScale({0.5f, 0.5f, 1});
       }},
      {"the screen resized", [](KeptLayoutTest& t, Scene&) { t.device.SetSize({720, 960}); }},
      {"a rect moved under a parent of another size", [](auto&, Scene& s) { s.corner->SetParent(s.holder, false); }},
      {"a rect moved under a parent keeping its place", [](auto&, Scene& s) { s.inner->SetParent(s.holder, true); }},
      {"siblings reordered in a layout group", [](auto&, Scene& s) { s.rows[2]->SetAsFirstSibling(); }},
      {"a row switched off in a layout group", [](auto&, Scene& s) { s.rows[0]->SetActive(false); }},
      {"a row switched off for a frame and on again",
       [](KeptLayoutTest& t, Scene& s) {
         s.rows[1]->SetActive(false);
         t.Frame();
         s.rows[1]->SetActive(true);
       },
       false},
      {"a row added to a layout group", [](KeptLayoutTest& t, Scene& s) { t.MakeBox("Row 3", s.list, {0, 0}, {0, 0}); }},
      {"a row destroyed and another made in its place",
       [](KeptLayoutTest& t, Scene& s) {
         t.world.Destroy(s.rows[1]);
         s.rows.erase(s.rows.begin() + 1);
         t.Frame();
         t.MakeBox("Row 1 again", s.list, {0, 0}, {0, 0})->gameObject().SetAsFirstSibling();
       }},
      {"a tween writing a size",
       [](KeptLayoutTest& t, Scene& s) {
         engine::ui::UiTween::SizeDelta(*s.panel->rectTransform(), {200, 100}, 0.1f);
         t.Frames(10);
       }},
      {"a label's text changed under a size fitter", [](auto&, Scene& s) { s.label->text = "one\ntwo\nthree"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.SetSize({540, 960});
    Scene s = Build(*this, std::string("Canvas ") + c.what);
    Frames(2);
    ExpectPlacedAfresh(*s.canvas);
    const std::vector<float> before = Placement(device, s);
    c.change(*this, s);
    Frame();
    ExpectPlacedAfresh(*s.canvas);
    if (c.movesSomething) {
      EXPECT_NE(Placement(device, s), before) << "the change moved nothing";
    }
    s.canvas->SetActive(false);
  }
}

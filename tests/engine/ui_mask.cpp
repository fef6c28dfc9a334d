// Stencil masks and inverted masks as the recording device sees them (stencil marks, refs and
// comparisons), nested masks, masks around a RectMask2D's stencil, hit testing through masks,
// nested canvases with their own drawing order; and the real GL device drawing them.

#include <gtest/gtest.h>

#include "tests/support/pixels.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gl_device.h"
#include "engine/backend/gl_window.h"
#include "engine/render/material.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_mask_2d.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::SpriteDraw;
using engine::StencilWrite;

namespace {

// Drawn only outside the mask above it: it asks for a copy of its material that compares
// not-equal, as a game's cutout image would.
class CutoutImage : public engine::ui::Image {
 public:
  std::shared_ptr<engine::Material> materialForRendering() const override {
    auto copy = engine::Material::InstanceOf(*Image::materialForRendering());
    copy->SetInt("_StencilComp", static_cast<int>(engine::StencilCompare::NotEqual));
    return copy;
  }
};

std::string NameOf(const engine::Object* o) {
  auto* c = dynamic_cast<const engine::Component*>(o);
  return c ? c->gameObject().name() : "clip";
}

// "<object>[ mark][ +1| -1| set<ref>][ if==<ref>| if!=<ref>]".
std::string Describe(const SpriteDraw& d) {
  std::string s = NameOf(d.source);
  if (!d.colorWrite) s += " mark";
  if (d.stencilWrite == StencilWrite::Increment) s += " +1";
  if (d.stencilWrite == StencilWrite::Decrement) s += " -1";
  if (d.stencilWrite == StencilWrite::Replace) s += " set" + std::to_string(d.stencilRef);
  auto comp = static_cast<engine::StencilCompare>(d.effects.stencilComp);
  if (comp == engine::StencilCompare::Equal) s += " if==" + std::to_string(d.stencilRef);
  if (comp == engine::StencilCompare::NotEqual) s += " if!=" + std::to_string(d.stencilRef);
  return s;
}

struct MaskTest : UiFixture {
  engine::RecordingDevice device{{540, 960}};
  engine::SceneObject* canvas = MakeCanvas();
  MaskTest() { engine::RenderSystem::Of(world).SetDevice(&device); }
  ~MaskTest() override { engine::RenderSystem::Of(world).SetDevice(nullptr); }

  template <typename T = engine::ui::Image>
  T* Add(const std::string& name, engine::SceneObject* parent, Vec2 pos, Vec2 size) {
    return MakeRect(name, parent, pos, size)->AddComponent<T>();
  }
  // The frame's screen commands, described; stencil clears as "clear".
  std::vector<std::string> Frame() {
    UiFixture::Frame();
    std::vector<std::string> out;
    bool screen = false;
    for (const auto& c : device.LastFrame().commands) {
      if (c.kind == engine::RecordedCommand::Kind::PostEffect) screen = true;
      if (!screen) continue;
      if (c.kind == engine::RecordedCommand::Kind::Sprite) out.push_back(Describe(c.sprite));
      // The render system clears the stencil once before the canvases.
      if (c.kind == engine::RecordedCommand::Kind::ClearStencil && !out.empty()) out.push_back("clear");
    }
    return out;
  }
  static Vec2 At(float x, float y) { return {270 + x * 0.5f, 480 + y * 0.5f}; }
  std::string Hit(Vec2 p) {
    auto r = engine::ui::EventSystem::Of(world).Raycast(p);
    return r.IsValid() ? r.gameObject->name() : "-";
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(MaskTest, MaskMarksItsShapeAndChildrenCompareAgainstIt) {
  auto* mask = Add("Mask", canvas, {0, 0}, {200, 200});
  mask->color = {1, 0, 0, 0.3f};
  mask->sprite = engine::Sprite::Create(engine::Texture::FromImage(engine::Image(8, 8), "round"));
  mask->gameObject().AddComponent<engine::ui::Mask>();
  Add("Inside", &mask->gameObject(), {0, 0}, {400, 400});
  Add<CutoutImage>("Veil", &mask->gameObject(), {0, 0}, {600, 600});
  Add("After", canvas, {0, 0}, {100, 100});
  EXPECT_EQ(Frame(), (Lines{"Mask mark +1 if==0", "Mask if==1", "Inside if==1", "Veil if!=1", "Mask mark -1 if==1",
                            "After"}));
  // The marks carry the sprite, so its see-through pixels stay out of the mask, and are
  // opaque whatever the tint.
  for (const SpriteDraw& d : device.LastFrame().ScreenSprites())
    if (!d.colorWrite) {
      EXPECT_EQ(d.texture, mask->sprite->texture().get());
      EXPECT_EQ(d.color, engine::Color::White());
      EXPECT_NEAR(d.corners[0].x, 220, 1e-3f);
      EXPECT_NEAR(d.corners[2].y, 530, 1e-3f);
    }

  // Hidden mask graphic: marked, not shown.
  mask->gameObject().GetComponent<engine::ui::Mask>()->showMaskGraphic = false;
  EXPECT_EQ(Frame(), (Lines{"Mask mark +1 if==0", "Inside if==1", "Veil if!=1", "Mask mark -1 if==1", "After"}));
  // A mask without an enabled graphic masks nothing; a disabled mask neither.
  mask->SetEnabled(false);
  EXPECT_EQ(Frame(), (Lines{"Inside", "Veil if!=0", "After"}));
  mask->SetEnabled(true);
  mask->gameObject().GetComponent<engine::ui::Mask>()->SetEnabled(false);
  EXPECT_EQ(Frame(), (Lines{"Mask", "Inside", "Veil if!=0", "After"}));
}

TEST_F(MaskTest, NestedMasksCountTheirDepthAndUndoItInOrder) {
  auto* outer = Add("Outer", canvas, {0, 0}, {400, 400});
  outer->gameObject().AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
  Add("Shallow", &outer->gameObject(), {0, 0}, {800, 800});
  auto* inner = Add("Inner", &outer->gameObject(), {200, 0}, {400, 400});
  inner->gameObject().AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
  Add("Deep", &inner->gameObject(), {0, 0}, {800, 800});
  Add<CutoutImage>("Deep veil", &inner->gameObject(), {0, 0}, {800, 800});
  Add("Last", &outer->gameObject(), {0, 0}, {10, 10});
  EXPECT_EQ(Frame(), (Lines{"Outer mark +1 if==0", "Shallow if==1", "Inner mark +1 if==1", "Deep if==2",
                            "Deep veil if!=2", "Inner mark -1 if==2", "Last if==1", "Outer mark -1 if==1"}));

  // Pointers: inside both masks the deep image; inside the outer only, the inverted one
  // (the deep one is cut away there); outside both, the inverted one still shows.
  EXPECT_EQ(Hit(At(150, 0)), "Deep");
  EXPECT_EQ(Hit(At(-150, 0)), "Deep veil");
  EXPECT_EQ(Hit(At(500, 0)), "Deep veil");
  // The veil is cut where both masks are, so pointers there reach what lies below it (the
  // inner mask's own graphic first).
  inner->gameObject().FindChild("Deep")->GetComponent<engine::ui::Image>()->raycastTarget = false;
  EXPECT_EQ(Hit(At(150, 0)), "Inner");
  inner->raycastTarget = false;
  EXPECT_EQ(Hit(At(150, 0)), "Shallow");
}

TEST_F(MaskTest, InvertedMaskLetsPointersThroughItsHole) {
  Add("Floor", canvas, {0, 0}, {1000, 1000});
  auto* hole = Add("Hole", canvas, {0, 0}, {200, 200});
  hole->raycastTarget = false;
  hole->gameObject().AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
  Add("Spot", &hole->gameObject(), {0, 0}, {80, 80});
  Add<CutoutImage>("Veil", &hole->gameObject(), {0, 0}, {600, 600});
  EXPECT_EQ(Hit(At(0, 0)), "Spot");
  EXPECT_EQ(Hit(At(80, 0)), "Floor");   // in the hole, off the spot: the veil lets it through
  EXPECT_EQ(Hit(At(120, 0)), "Veil");   // just outside the hole
  EXPECT_EQ(Hit(At(400, 0)), "Floor");  // beyond the veil
  // The spot sticks out of the hole: the part outside is neither drawn nor hit.
  hole->gameObject().FindChild("Spot")->rectTransform()->SetSizeDelta({300, 80});
  EXPECT_EQ(Hit(At(130, 0)), "Veil");
  EXPECT_EQ(Hit(At(90, 0)), "Spot");
}

TEST_F(MaskTest, TurnedQuadsOfARectMaskInsideAMaskStepFromTheMasksDepth) {
  auto* mask = Add("Mask", canvas, {0, 0}, {400, 400});
  mask->gameObject().AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
  auto* window = MakeRect("Window", &mask->gameObject(), {0, 0}, {200, 200});
  window->AddComponent<engine::ui::RectMask2D>();
  auto* turned = Add("Turned", window, {0, 0}, {300, 50});
  turned->gameObject().rectTransform()->SetLocalEulerAngles({0, 0, 30});
  Add("After", &mask->gameObject(), {0, 0}, {50, 50});
  // No stencil clear may wipe the mask's marks before it is closed.
  EXPECT_EQ(Frame(), (Lines{"Mask mark +1 if==0", "clip mark +1 if==1", "Turned if==2", "clip mark -1 if==2",
                            "After if==1", "Mask mark -1 if==1"}));
  // Outside any mask the clip keeps its own marks and clear.
  window->SetParent(canvas, false);
  EXPECT_EQ(Frame(), (Lines{"Mask mark +1 if==0", "After if==1", "Mask mark -1 if==1", "clip mark set1",
                            "Turned if==1", "clear"}));
}

TEST_F(MaskTest, NestedCanvasWithItsOwnOrderDrawsAndIsHitAboveOrBelowItsNeighbours) {
  Add("A", canvas, {0, 0}, {300, 300});
  auto* nested = MakeRect("Nested", canvas, {0, 0}, {300, 300});
  auto* nc = nested->AddComponent<engine::ui::Canvas>();
  nested->AddComponent<engine::ui::GraphicRaycaster>();
  Add("In nested", nested, {0, 0}, {300, 300});
  Add("B", canvas, {0, 0}, {300, 300});
  auto* top = MakeCanvas("Top");
  Add("On top", top, {300, 0}, {300, 300});
  // Without its own order it draws in place, between A and B.
  EXPECT_EQ(Frame(), (Lines{"A", "In nested", "B", "On top"}));
  EXPECT_EQ(Hit(At(0, 0)), "B");
  nc->overrideSorting = true;
  nc->sortingOrder = 1;
  EXPECT_EQ(Frame(), (Lines{"A", "B", "On top", "In nested"}));
  EXPECT_EQ(Hit(At(0, 0)), "In nested");
  EXPECT_EQ(Hit(At(200, 0)), "On top");
  nc->sortingOrder = -1;
  EXPECT_EQ(Frame(), (Lines{"In nested", "A", "B", "On top"}));
  EXPECT_EQ(Hit(At(0, 0)), "B");
  canvas->FindChild("A")->GetComponent<engine::ui::Image>()->raycastTarget = false;
  canvas->FindChild("B")->GetComponent<engine::ui::Image>()->raycastTarget = false;
  EXPECT_EQ(Hit(At(0, 0)), "In nested");

  // A mask over a canvas with its own order does not reach into it.
  auto* mask = canvas->FindChild("A")->AddComponent<engine::ui::Mask>();
  nested->SetParent(&mask->gameObject(), false);
  nc->sortingOrder = 1;
  EXPECT_EQ(Frame(), (Lines{"A mark +1 if==0", "A if==1", "A mark -1 if==1", "B", "On top", "In nested"}));
}

namespace {

using testpixels::Rgb;
using testpixels::PixelAt;

}  // namespace

// The real device in a hidden window (skipped without a display): nested masks, an inverted
// image, and the stencil left clean for what follows.
TEST(MaskGl, NestedAndInvertedMasksOnScreen) {
  engine::WindowOptions wo;
  wo.width = 200;
  wo.height = 300;
  wo.isHidden = true;
  std::string error;
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto window = engine::GlWindow::Open(wo, &error);
  if (!window) GTEST_SKIP() << "no display reachable: " << error;
  engine::GlWindow* w = window.get();
  auto device = engine::GlDevice::Create([w] { return w->DrawableSize(); }, &error);
  ASSERT_NE(device, nullptr) << error;
  engine::PixelSize size = device->Size();
  const float cx = static_cast<float>(size.width) / 2, cy = static_cast<float>(size.height) / 2;
  {
    engine::World world;
    engine::RenderSystem::Of(world).SetDevice(device.get());
    // One canvas unit per pixel, the origin at the screen's centre.
    auto* canvas = world.CreateObject("Canvas", nullptr, true);
    canvas->AddComponent<engine::ui::Canvas>();
    auto add = [&](const char* name, engine::SceneObject* parent, Vec2 pos, Vec2 sz, engine::Color c) {
      auto* o = world.CreateObject(name, parent, true);
      o->rectTransform()->SetAnchoredPosition(pos);
      o->rectTransform()->SetSizeDelta(sz);
      auto* img = o->AddComponent<engine::ui::Image>();
      img->color = c;
      return o;
    };
    auto* outer = add("Outer", canvas, {0, 0}, {80, 80}, {1, 1, 1, 1});          // x -40..40
    outer->AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
    auto* inner = add("Inner", outer, {40, 0}, {80, 80}, {1, 1, 1, 1});          // x 0..80
    inner->AddComponent<engine::ui::Mask>()->showMaskGraphic = false;
    add("Yellow", inner, {0, 0}, {200, 200}, {1, 1, 0, 1});                     // only x 0..40
    add("Red", outer, {0, 30}, {200, 20}, {1, 0, 0, 1});                         // after Inner closes
    auto* v = world.CreateObject("Veil", outer, true);
    v->rectTransform()->SetSizeDelta({160, 160});
    v->AddComponent<CutoutImage>()->color = {0, 0, 1, 1};                        // outside -40..40 only
    add("Green", canvas, {0, -100}, {60, 60}, {0, 1, 0, 1});                     // after both close
    world.RunFrame(1.0 / 60);
    engine::Image shot;
    ASSERT_TRUE(device->ReadPixels(shot));
    auto px = [&](float x, float y) { return PixelAt(shot, static_cast<int>(cx + x), static_cast<int>(cy + y)); };
    EXPECT_RGB_NEAR(px(20, -30), 255, 255, 0);  // inside both masks, below the red
    EXPECT_RGB_NEAR(px(20, 30), 255, 0, 0);     // red covers the outer mask's upper part
    EXPECT_RGB_NEAR(px(-20, -30), 0, 0, 0);     // outer only: yellow is cut, red does not reach
    EXPECT_RGB_NEAR(px(60, -30), 0, 0, 255);    // inner only: outside the outer mask, the veil
    EXPECT_RGB_NEAR(px(-60, 0), 0, 0, 255);     // the veil round the outer mask
    EXPECT_RGB_NEAR(px(0, -100), 0, 255, 0);    // drawn after the masks close: whole
    EXPECT_RGB_NEAR(px(-25, -125), 0, 255, 0);
    engine::RenderSystem::Of(world).SetDevice(nullptr);
  }
}

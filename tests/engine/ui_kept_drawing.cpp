// The canvas keeps its drawing order and each graphic's screen quads from frame to frame.
// Whatever is changed between two frames, the next frame must draw exactly what a world
// built with the change from the start draws.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_fixture.h"

using namespace uitest;
using engine::Color;
using engine::SceneObject;

namespace {

std::shared_ptr<engine::Sprite> KeptSprite(int width) {
  static auto wide = engine::Sprite::Create(engine::Texture::FromImage(engine::Image(64, 32), "kept wide"));
  static auto tall = engine::Sprite::Create(engine::Texture::FromImage(engine::Image(16, 48), "kept tall"));
  return width > 32 ? wide : tall;
}

// A small screen with something of every kind that feeds the drawing: images (one filled),
// a label, a canvas group, a RectMask2D, a stencil mask, a nested canvas with its own order
// and a shared material. Without the masks the whole screen goes to the device in one run,
// which the next frame takes up again where it is unchanged.
struct KeptScreen {
  SceneObject* canvas = nullptr;
  SceneObject* panel = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::Image* back = nullptr;
  engine::ui::Image* bar = nullptr;
  engine::ui::Text* label = nullptr;
  SceneObject* window = nullptr;  // RectMask2D
  engine::ui::Image* clippedImage = nullptr;
  engine::ui::Mask* mask = nullptr;
  engine::ui::Image* masked = nullptr;
  engine::ui::Canvas* nested = nullptr;
  engine::ui::Image* topImage = nullptr;
  engine::ui::Image* fill = nullptr;  // stretched over the panel
  SceneObject* plain = nullptr;       // a plain transform with an image under it
  SceneObject* holder = nullptr;      // a plain object holding a second root canvas
  std::shared_ptr<engine::Material> material;
};

struct KeptWorld : UiFixture {
  engine::RecordingDevice device{{540, 960}};
  KeptScreen s;

  explicit KeptWorld(bool withMasks = true) {
    engine::RenderSystem::Of(world).SetDevice(&device);
    s.canvas = MakeCanvas();
    s.panel = MakeRect("Panel", s.canvas, {0, 100}, {800, 900});
    s.group = s.panel->AddComponent<engine::ui::CanvasGroup>();
    s.group->alpha = 0.8f;
    s.back = Image("Back", s.panel, {0, 0}, {700, 800});
    s.back->color = {0.2f, 0.4f, 0.6f, 1.0f};
    s.material = engine::Material::InstanceOf(*engine::Material::Default());
    s.back->material = s.material;
    s.bar = Image("Bar", s.panel, {0, -300}, {500, 60});
    s.bar->sprite = KeptSprite(64);
    s.bar->type = engine::ui::ImageType::Filled;
    s.bar->fillMethod = engine::ui::FillMethod::Horizontal;
    s.bar->fillAmount = 0.5f;
    s.label = MakeRect("Label", s.panel, {0, 200}, {600, 120})->AddComponent<engine::ui::Text>();
    s.label->text = "Kept";
    s.label->fontSize = 60;
    s.fill = MakeRect("Fill", s.panel, {0, 0}, {-40, -40}, {0, 0}, {1, 1})->AddComponent<engine::ui::Image>();
    s.fill->color = {0, 0, 1, 0.25f};
    s.plain = world.CreateObject("Plain", s.canvas, false);
    Image("Under plain", s.plain, {100, -200}, {50, 50});
    // Drawn last by its own order, or after the panel as one of its canvas's children.
    auto* top = MakeRect("Top", s.canvas, {300, 0}, {100, 100});
    s.nested = top->AddComponent<engine::ui::Canvas>();
    s.nested->overrideSorting = true;
    s.nested->sortingOrder = 2;
    s.topImage = Image("Top image", top, {0, 0}, {100, 100});
    s.topImage->color = {1, 0, 0, 0.5f};
    // A root canvas need not be at the top of the scene: what holds it places it too.
    s.holder = world.CreateObject("Holder");
    auto* held = MakeCanvas("Held canvas");
    held->SetParent(s.holder, false);
    Image("Held image", held, {-200, 300}, {80, 80})->color = {0, 1, 0, 1};
    if (!withMasks) return;
    s.window = MakeRect("Window", s.canvas, {0, -600}, {300, 200});
    s.window->AddComponent<engine::ui::RectMask2D>();
    s.clippedImage = Image("Clipped", s.window, {100, 0}, {300, 100});
    s.clippedImage->sprite = KeptSprite(64);
    auto* maskObject = MakeRect("Mask", s.canvas, {0, 600}, {300, 300});
    maskObject->AddComponent<engine::ui::Image>()->sprite = KeptSprite(16);
    s.mask = maskObject->AddComponent<engine::ui::Mask>();
    s.masked = Image("Masked", maskObject, {50, 50}, {300, 300});
  }
  ~KeptWorld() override { engine::RenderSystem::Of(world).SetDevice(nullptr); }
  void TestBody() override {}  // a fixture used as a plain object, two to a test

  engine::ui::Image* Image(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
    return MakeRect(name, parent, pos, size)->AddComponent<engine::ui::Image>();
  }

  // The frame's screen commands as text, naming each quad's object rather than its address
  // (the two worlds' objects are different ones).
  std::vector<std::string> Drawn() {
    Frame();
    std::vector<std::string> out;
    for (const engine::RecordedCommand& c : device.LastFrame().commands) {
      if (c.kind == engine::RecordedCommand::Kind::ClearStencil) out.push_back("clear stencil");
      if (c.kind != engine::RecordedCommand::Kind::Sprite) continue;
      const engine::SpriteDraw& d = c.sprite;
      const auto* by = dynamic_cast<const engine::Component*>(d.source);
      std::string line = by ? by->gameObject().name() : std::string("-");
      // The sprites' textures are the same ones in both worlds.
      line += d.texture ? " texture " + std::to_string(reinterpret_cast<uintptr_t>(d.texture)) : std::string(" plain");
      for (const Vec2& p : d.corners) line += " " + std::to_string(p.x) + "," + std::to_string(p.y);
      line += " uv " + std::to_string(d.uvLowerLeft.x) + "," + std::to_string(d.uvLowerLeft.y) + " " +
              std::to_string(d.uvUpperRight.x) + "," + std::to_string(d.uvUpperRight.y);
      line += " rgba " + std::to_string(d.color.r) + "," + std::to_string(d.color.g) + "," + std::to_string(d.color.b) +
              "," + std::to_string(d.color.a);
      line += " bright " + std::to_string(d.effects.hsvBright) + " comp " + std::to_string(d.effects.stencilComp);
      line += " stencil " + std::to_string(d.stencilRef) + "/" + std::to_string(static_cast<int>(d.stencilWrite)) +
              (d.colorWrite ? "" : " no colour");
      out.push_back(line);
    }
    return out;
  }
};

struct KeptChange {
  const char* name;
  std::function<void(KeptScreen&)> apply;
};

void PrintTo(const KeptChange& change, std::ostream* os) { *os << change.name; }

void ExpectKeptDrawsWhatFreshDraws(const KeptChange& change, bool withMasks) {
  std::vector<std::string> kept, fresh, first, before;
  {
    KeptWorld w(withMasks);
    first = w.Drawn();
    before = w.Drawn();  // the second frame draws from what the first one kept
    EXPECT_EQ(before, first);
    change.apply(w.s);
    kept = w.Drawn();
  }
  {
    KeptWorld w(withMasks);
    change.apply(w.s);
    fresh = w.Drawn();
  }
  EXPECT_NE(before, fresh) << "the change shows nothing on screen, so it tests nothing";
  EXPECT_EQ(kept, fresh);
}

// Changes that any screen may see, the masks' own apart.
const std::vector<KeptChange> kPlainChanges = {
        KeptChange{"LabelText", [](KeptScreen& s) { s.label->text = "Changed"; }},
        KeptChange{"LabelColour", [](KeptScreen& s) { s.label->color = {1, 1, 0, 1}; }},
        KeptChange{"ImageColour", [](KeptScreen& s) { s.back->color = {0.9f, 0.1f, 0.1f, 1.0f}; }},
        KeptChange{"ImageInvisible", [](KeptScreen& s) { s.back->color.a = 0.0f; }},
        KeptChange{"FillAmount", [](KeptScreen& s) { s.bar->fillAmount = 0.75f; }},
        KeptChange{"Sprite", [](KeptScreen& s) { s.bar->sprite = KeptSprite(16); }},
        KeptChange{"RendererColour", [](KeptScreen& s) { s.back->SetRendererColor({0.5f, 0.5f, 0.5f, 1.0f}); }},
        KeptChange{"SharedMaterialProperty", [](KeptScreen& s) { s.material->SetFloat("_HsvBright", 1.5f); }},
        KeptChange{"GroupAlpha", [](KeptScreen& s) { s.group->alpha = 0.3f; }},
        KeptChange{"GroupIgnoresParents",
                   [](KeptScreen& s) {
                     auto* outer = s.canvas->AddComponent<engine::ui::CanvasGroup>();
                     outer->alpha = 0.5f;
                     s.group->ignoreParentGroups = true;
                   }},
        KeptChange{"GroupDisabled", [](KeptScreen& s) { s.group->SetEnabled(false); }},
        KeptChange{"ObjectSwitchedOff", [](KeptScreen& s) { s.label->gameObject().SetActive(false); }},
        KeptChange{"GraphicDisabled", [](KeptScreen& s) { s.back->SetEnabled(false); }},
        KeptChange{"GraphicAddedToPanel",
                   [](KeptScreen& s) { s.panel->AddComponent<engine::ui::Image>()->color = {0, 1, 0, 1}; }},
        KeptChange{"RectMoved", [](KeptScreen& s) { s.back->gameObject().rectTransform()->SetAnchoredPosition({40, 10}); }},
        KeptChange{"ParentResized", [](KeptScreen& s) { s.panel->rectTransform()->SetSizeDelta({600, 700}); }},
        KeptChange{"PlainParentMoved", [](KeptScreen& s) { s.plain->transform().SetLocalPosition({30, 40, 0}); }},
        KeptChange{"CanvasHolderMoved", [](KeptScreen& s) { s.holder->transform().SetLocalPosition({30, 40, 0}); }},
        KeptChange{"RectResized", [](KeptScreen& s) { s.label->gameObject().rectTransform()->SetSizeDelta({200, 300}); }},
        KeptChange{"ParentScaled", [](KeptScreen& s) { s.panel->transform().SetLocalScale({0.5f, 0.5f, 1.0f}); }},
        KeptChange{"ParentTurned", [](KeptScreen& s) { s.panel->transform().SetLocalEulerAngles({0, 0, 20}); }},
        KeptChange{"SiblingsReordered", [](KeptScreen& s) { s.back->gameObject().SetAsLastSibling(); }},
        KeptChange{"ReparentedToCanvas", [](KeptScreen& s) { s.bar->gameObject().SetParent(s.canvas, false); }},
        KeptChange{"LabelSameLength", [](KeptScreen& s) { s.label->text = "Kapt"; }},
        KeptChange{"LabelFontSize", [](KeptScreen& s) { s.label->fontSize = 80; }},
        KeptChange{"LabelAlignment", [](KeptScreen& s) { s.label->alignment = engine::ui::TextAnchor::MiddleCenter; }},
        KeptChange{"LabelFont",
                   [](KeptScreen& s) {
                     // The same face from a font object of its own: another atlas, other pages.
                     static auto other = std::make_shared<engine::ui::Font>(engine::ui::Font::Default()->file());
                     s.label->font = other;
                   }},
        KeptChange{"LastGraphicSwitchedOff", [](KeptScreen& s) { s.topImage->gameObject().SetActive(false); }},
        KeptChange{"FirstGraphicGrows",
                   [](KeptScreen& s) {
                     s.back->type = engine::ui::ImageType::Filled;
                     s.back->fillMethod = engine::ui::FillMethod::Radial360;
                     s.back->fillAmount = 0.6f;
                   }},
        KeptChange{"NestedCanvasOrder",
                   [](KeptScreen& s) {
                     s.nested->sortingOrder = -1;
                     s.canvas->GetComponent<engine::ui::Canvas>()->sortingOrder = 1;
                   }},
};

// The masks' changes, and moves into and out of them.
const std::vector<KeptChange> kMaskChanges = {
        KeptChange{"GraphicAdded",
                   [](KeptScreen& s) { s.window->AddComponent<engine::ui::Image>()->color = {0, 1, 0, 1}; }},
        KeptChange{"Reparented", [](KeptScreen& s) { s.bar->gameObject().SetParent(s.window, false); }},
        KeptChange{"RectMaskMoved", [](KeptScreen& s) { s.window->rectTransform()->SetAnchoredPosition({60, -600}); }},
        KeptChange{"RectMaskDisabled",
                   [](KeptScreen& s) { s.window->GetComponent<engine::ui::RectMask2D>()->SetEnabled(false); }},
        KeptChange{"MaskGraphicHidden", [](KeptScreen& s) { s.mask->showMaskGraphic = false; }},
        KeptChange{"MaskDisabled", [](KeptScreen& s) { s.mask->SetEnabled(false); }},
        // With the masks after it, joining its parent moves the nested canvas's image.
        KeptChange{"NestedCanvasJoinsItsParent", [](KeptScreen& s) { s.nested->overrideSorting = false; }}};

std::vector<KeptChange> EveryChange() {
  std::vector<KeptChange> all = kPlainChanges;
  all.insert(all.end(), kMaskChanges.begin(), kMaskChanges.end());
  return all;
}

std::string ChangeName(const ::testing::TestParamInfo<KeptChange>& info) { return info.param.name; }

class KeptDrawingTest : public ::testing::TestWithParam<KeptChange> {};

TEST_P(KeptDrawingTest, TheNextFrameDrawsWhatAFreshWorldDraws) { ExpectKeptDrawsWhatFreshDraws(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(EveryInput, KeptDrawingTest, ::testing::ValuesIn(EveryChange()), ChangeName);

// Without masks a frame's quads go out in one run, and the next frame leaves the unchanged
// ones of it where they are: what moves, grows, shrinks or goes must still show.
class KeptBatchTest : public ::testing::TestWithParam<KeptChange> {};

TEST_P(KeptBatchTest, TheNextFrameDrawsWhatAFreshWorldDraws) { ExpectKeptDrawsWhatFreshDraws(GetParam(), false); }

INSTANTIATE_TEST_SUITE_P(EveryInput, KeptBatchTest, ::testing::ValuesIn(kPlainChanges), ChangeName);

// A graphic removed at the end of a frame leaves the next one's drawing.
TEST(KeptDrawing, ADestroyedGraphicIsDrawnNoMore) {
  KeptWorld w;
  w.Drawn();
  const size_t before = w.Drawn().size();
  w.world.Destroy(w.s.back);
  w.Frame();  // carried out at the end of this frame
  std::vector<std::string> after = w.Drawn();
  EXPECT_LT(after.size(), before);
  for (const std::string& line : after) EXPECT_NE(line.rfind("Back ", 0), 0u) << line;
}

}  // namespace

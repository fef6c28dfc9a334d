/*
 * Draws immediate-mode text and runs the step in which components may ask for it. An installer
 * hooks RunStep into each world's render system; RunStep sets `current` while it calls the
 * drawers, and Label reads the device and screen from there. DrawLabel needs no running step. It
 * keeps recent layouts and quads in a small static table, so a repeated label goes straight to the
 * device.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

namespace {

struct Step {
  RenderDevice* device = nullptr;
  PixelSize screen;
};
// Points at a local of RunStep, so it is set only while that call is on the stack; null means no
// step is running.
Step* current = nullptr;
// Never reset, so a misplaced call made every frame logs a single error.
bool hasLoggedMisuse = false;

}  // namespace

bool Gui::IsDrawing() { return current != nullptr; }

void Gui::Label(const Rect& r, std::string_view text, const GuiStyle& style) {
  if (!current) {
    if (!hasLoggedMisuse) Log::Error("Gui::Label called outside OnGui; nothing is drawn");
    hasLoggedMisuse = true;
    return;
  }
  DrawLabel(*current->device, current->screen, r, text, style);
}

void Gui::DrawLabel(RenderDevice& device, PixelSize screen, const Rect& r, std::string_view text,
                    const GuiStyle& style) {
  if (text.empty()) return;
  Font& font = style.font ? *style.font : *Font::Default();
  int size = std::clamp(style.fontSize, 1, Font::kMaxSize);
  TextSettings settings;
  settings.alignment = style.alignment;
  settings.horizontalOverflow = style.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
  settings.verticalOverflow = VerticalWrapMode::Overflow;
  // The device draws the screen with y up from the bottom row.
  settings.rect = {r.x, static_cast<float>(screen.height) - r.y - r.height, r.width, r.height};
  // The same labels come every frame: their layouts and quads are kept (a few), so that a
  // steady frame lays nothing out again, looks no glyph up and allocates nothing.
  struct KeptLabel {
    KeptTextLayout layout;
    bool hasQuads = false;
    Color color;
    const GlyphAtlas* atlas = nullptr;
    uint64_t atlasVersion = 0;  // while the atlas has taken no glyph since, its pages stand
    std::vector<SpriteDraw> quads;
  };
  static std::array<KeptLabel, 8> kept;
  static size_t nextKept = 0;
  KeptLabel* found = nullptr;
  // The settings hold the flipped rectangle, so a moved label or a new screen height misses here
  // and is laid out again. Colour is left out: a change of it remakes the quads but keeps the
  // layout.
  for (KeptLabel& k : kept)
    if (k.layout.font == &font && k.layout.fontSize == size && k.layout.settings == settings && k.layout.text == text) {
      found = &k;
      break;
    }
  if (!found) {
    // Slots are reused in turn, whatever their last use: a ninth different label takes the place
    // of the first.
    found = &kept[nextKept];
    nextKept = (nextKept + 1) % kept.size();
    KeptTextLayout& k = found->layout;
    k.text.assign(text);
    k.font = &font;
    k.fontSize = size;
    k.settings = settings;
    k.result = TextLayout::Build(text::DecodeUtf8(text), font.Face(size), settings);
    // The slot's quads still belong to the label it held before.
    found->hasQuads = false;
  }
  GlyphAtlas& atlas = font.Atlas(size);
  std::vector<SpriteDraw>& quads = found->quads;
  if (!found->hasQuads || found->atlas != &atlas || !(found->color == style.color) ||
      found->atlasVersion != atlas.version()) {
    const TextLayoutResult& layout = found->layout.result;
    // Brings every glyph in before any page texture is asked for. Otherwise a later glyph could
    // make a page's texture anew halfway through, and one label would draw from several textures
    // of the same page.
    for (const PlacedGlyph& pg : layout.glyphs) atlas.Get(pg.c);
    quads.clear();
    for (const PlacedGlyph& pg : layout.glyphs) {
      const GlyphAtlas::Glyph& g = atlas.Get(pg.c);
      if (!g.hasPixels) continue;
      float x0 = pg.pen.x + static_cast<float>(g.left);
      // `top` is measured up from the pen: with the pen at y 100, top 12 and height 14, the quad
      // spans y 98 to 112.
      float y1 = pg.pen.y + static_cast<float>(g.top);
      float x1 = x0 + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
      SpriteDraw d;
      d.texture = atlas.PageTexture(g.page);
      d.corners[0] = {x0, y0};
      d.corners[1] = {x1, y0};
      d.corners[2] = {x1, y1};
      d.corners[3] = {x0, y1};
      atlas.UvCorners(g, d.uvLowerLeft, d.uvUpperRight);
      d.color = style.color;
      quads.push_back(d);
    }
    found->hasQuads = true;
    found->color = style.color;
    found->atlas = &atlas;
    // Read after the glyphs are in, since adding them raises the version; an earlier reading would
    // make the next frame rebuild the quads for nothing.
    found->atlasVersion = atlas.version();
  }
  if (!quads.empty()) device.DrawSprites(quads);
}

void Gui::RunStep(World& world, RenderDevice& device, PixelSize screen) {
  // Kept between frames so a frame need not allocate; a drawer cannot start another step.
  static std::vector<Ref<Component>> drawers;
  drawers.clear();
  // The drawers are gathered before any is called, so what OnGui does to the world cannot disturb
  // the search.
  world.ForEachFound<IGuiDrawer>([](IGuiDrawer& d) { drawers.emplace_back(dynamic_cast<Component*>(&d)); });
  if (drawers.empty()) return;
  Step step{&device, screen};
  Step* outer = current;
  current = &step;
  for (const Ref<Component>& r : drawers) {
    // Looked up and tested just before its own call, because an earlier drawer may have destroyed
    // or disabled it in this same step.
    Component* c = r.Get();
    // A component is drawn from its first frame after Start, like its updates.
    if (!c || !c->IsActiveAndEnabled() || !c->IsStarted()) continue;
    auto* d = ComponentAs<IGuiDrawer>(c);
    CallGuarded(c, "OnGui", [d] { d->OnGui(); });
  }
  current = outer;
}

namespace {
// The value itself is not used; initialising it at program start is what registers the installer.
const bool kInstalled = [] {
  World::AddInstaller([](World& w) {
    RenderSystem::Of(w).AddGuiDrawer([&w](RenderDevice& device, PixelSize screen) { Gui::RunStep(w, device, screen); });
  });
  return true;
}();
}  // namespace

}  // namespace engine::ui

/*
 * Turns a label's string and settings into glyph positions, then into textured quads, and keeps
 * both until something they were made from changes. Layout() fills layoutCache_, whose generation
 * tells CurrentMesh() when the quads are out of date; the preferred sizes use a second cache, so
 * measuring does not push out the layout being drawn. The caches are mutable and compared on each
 * call, so writing a public field needs no further call to take effect.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <limits>

#include "engine/data/register.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rect_layout.h"

namespace engine::ui {

namespace {
bool SameSettings(const TextSettings& a, const TextSettings& b) {
  return a.alignment == b.alignment && a.horizontalOverflow == b.horizontalOverflow &&
         a.verticalOverflow == b.verticalOverflow && a.lineSpacing == b.lineSpacing && a.rect == b.rect;
}
}  // namespace

Font& Text::fontForRendering() const { return font ? *font : *Font::Default(); }

TextSettings Text::Settings() const {
  TextSettings s;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.lineSpacing = lineSpacing;
  s.rect = RectLayout::GetRect(rectTransform());
  return s;
}

const TextLayoutResult& Text::LayoutIn(const TextSettings& settings, Cache& cache) const {
  Font& f = fontForRendering();
  // Clamped before it is compared: fontSize 0 and 1 both give size 1, so going from one to the
  // other rebuilds nothing.
  int size = std::clamp(fontSize, 1, Font::kMaxSize);
  if (!cache.isValid || cache.text != text || cache.font != &f || cache.fontSize != size ||
      !SameSettings(cache.settings, settings)) {
    cache.text = text;
    cache.font = &f;
    cache.fontSize = size;
    cache.settings = settings;
    cache.result = TextLayout::Build(text::DecodeUtf8(text), f.Face(size), settings);
    cache.isValid = true;
    ++cache.generation;
  }
  return cache.result;
}

const TextLayoutResult& Text::Layout() const { return LayoutIn(Settings(), layoutCache_); }

float Text::preferredWidth() const {
  TextSettings s = Settings();
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  // Truncate would drop lines that do not fit the present height, and the widest one might be
  // among them.
  s.verticalOverflow = VerticalWrapMode::Overflow;
  return LayoutIn(s, measureCache_).width;
}

// When wrapping, the answer depends on the rectangle's present width, so the width must be settled
// before the height is asked for.
float Text::preferredHeight() const {
  TextSettings s = Settings();
  s.verticalOverflow = VerticalWrapMode::Overflow;
  return LayoutIn(s, measureCache_).height;
}

LayoutSizes Text::GetLayoutSizes(RectAxis axis) const {
  return {0.0f, axis == RectAxis::Horizontal ? preferredWidth() : preferredHeight(), 0.0f};
}

GlyphAtlas& Text::AtlasFor(Font& font, int size) const {
  const MeshCache& m = meshCache_;
  if (m.atlas != nullptr && m.font.get() == &font && m.fontSize == size) return *m.atlas;
  return font.Atlas(size);
}

// Call it after Layout(), which brings layoutCache_.generation up to date. The colour counts
// because it is stored in each quad.
bool Text::IsMeshCurrent(GlyphAtlas& atlas) const {
  const MeshCache& m = meshCache_;
  if (!m.isValid || m.isEmpty || m.layoutGeneration != layoutCache_.generation || m.atlas != &atlas || !(m.color == color))
    return false;
  if (m.atlasVersion == atlas.version()) return true;
  // Another label's glyphs came in: a page this one uses may have a new texture now.
  for (const auto& [page, texture] : m.pages)
    if (atlas.PageTexture(page) != texture) return false;
  // The pages used here kept their textures, so noting the new version spares the next call this
  // walk.
  meshCache_.atlasVersion = atlas.version();
  return true;
}

const Text::MeshCache& Text::CurrentMesh() const {
  const TextLayoutResult& r = Layout();
  MeshCache& m = meshCache_;
  if (r.glyphs.empty()) {
    if (!m.isValid || !m.isEmpty || m.layoutGeneration != layoutCache_.generation) {
      m.quads.clear();
      m.pages.clear();
      m.layoutGeneration = layoutCache_.generation;
      m.atlas = nullptr;
      m.isEmpty = true;
      m.isValid = true;
      m.version = NextMeshVersion();
    }
    return m;
  }
  Font& f = fontForRendering();
  const int size = std::clamp(fontSize, 1, Font::kMaxSize);
  GlyphAtlas& atlas = AtlasFor(f, size);
  if (!IsMeshCurrent(atlas)) {
    m.quads.clear();
    m.pages.clear();
    UiMesh built;
    // Lends the old quads' memory to the new mesh; the swap after the loop brings it back.
    built.quads.swap(m.quads);
    // Every glyph into the atlas first, so the quads below share the pages' final textures.
    for (const PlacedGlyph& pg : r.glyphs) atlas.Get(pg.c);
    for (const PlacedGlyph& pg : r.glyphs) {
      const GlyphAtlas::Glyph& g = atlas.Get(pg.c);
      // A glyph without pixels needs no quad: the layout has already moved the later pens past it.
      if (!g.hasPixels) continue;
      float x0 = pg.pen.x + static_cast<float>(g.left);
      // `top` is measured up from the baseline: pen.y 100, top 20 and height 25 give a quad from
      // 95 to 120.
      float y1 = pg.pen.y + static_cast<float>(g.top);
      Rect q = Rect::MinMax(x0, y1 - static_cast<float>(g.height), x0 + static_cast<float>(g.width), y1);
      Vec2 uvLL, uvUR;
      atlas.UvCorners(g, uvLL, uvUR);
      const Texture* page = atlas.PageTexture(g.page);
      built.AddRect(q, page, uvLL, uvUR, color);
      if (std::find_if(m.pages.begin(), m.pages.end(), [&](const auto& e) { return e.first == g.page; }) == m.pages.end())
        m.pages.emplace_back(g.page, page);
    }
    m.quads.swap(built.quads);
    m.layoutGeneration = layoutCache_.generation;
    m.atlas = &atlas;
    if (m.font.get() != &f) m.font = font ? font : Font::Default();
    m.fontSize = size;
    // Read after the glyph lookups, so that glyphs this label added itself do not make its new
    // mesh look outdated.
    m.atlasVersion = atlas.version();
    m.color = color;
    m.isEmpty = false;
    m.isValid = true;
    m.version = NextMeshVersion();
  }
  return m;
}

// Asking for the version may rebuild the mesh, so the number describes the quads PopulateMesh()
// would hand out now.
uint64_t Text::MeshVersion() const { return CurrentMesh().version; }

void Text::PopulateMesh(UiMesh& mesh) const {
  const MeshCache& m = CurrentMesh();
  mesh.quads.insert(mesh.quads.end(), m.quads.begin(), m.quads.end());
}

ENGINE_REGISTER(Text) {
  // The numbers here and below must match the order in which the enums declare their values.
  RegisterEnum<HorizontalWrapMode>("HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
  RegisterEnum<VerticalWrapMode>("VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
  RegisterComponent<Text>("Text")
      .Base<Graphic>()
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("lineSpacing", &Text::lineSpacing)
      .Method("SetText", &Text::SetText);
}

}  // namespace engine::ui

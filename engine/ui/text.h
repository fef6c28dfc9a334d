#pragma once
// A text label: `text` (UTF-8, "\n" breaks lines) in `font` (the default rounded UI face
// when unset) at `fontSize` canvas units, tinted by `color`, laid out in its rectangle by
// `alignment`, wrapping at words unless horizontalOverflow is Overflow, and keeping only
// whole lines that fit when verticalOverflow is Truncate (see TextLayout). Glyphs are drawn
// at the font size into a shared atlas and scaled with the canvas.
//
// As a layout element it prefers the width of its longest line unwrapped and the height of
// its lines wrapped at its current width.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text_layout.h"

namespace engine::ui {

class Font;
class GlyphAtlas;

class Text : public Graphic, public ILayoutElement {
 public:
  static constexpr std::string_view kTypeName = "Text";

  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1.0f;

  void SetText(std::string value) { text = std::move(value); }
  Font& fontForRendering() const;

  // The glyphs as laid out in the current rectangle.
  const TextLayoutResult& Layout() const;
  float preferredWidth() const;
  float preferredHeight() const;

  void PopulateMesh(UiMesh& mesh) const override;
  uint64_t MeshVersion() const override;
  LayoutSizes GetLayoutSizes(RectAxis axis) const override;

 private:
  struct Cache : KeptTextLayout {
    bool isValid = false;
    uint64_t generation = 0;  // bumped by every rebuild
  };
  // The quads of the last mesh and what they were made from. Looking every glyph up in the
  // atlas is most of a label's cost, and most labels show the same thing frame after frame.
  struct MeshCache {
    bool isValid = false;
    bool isEmpty = false;  // no glyphs to show: no atlas was asked
    uint64_t version = 0;  // this graphic's mesh version for these quads
    uint64_t layoutGeneration = 0;
    GlyphAtlas* atlas = nullptr;
    // The font and size the atlas is of (held, so that no other font takes its address),
    // and the atlas's version once the quads were made: while they hold, neither the atlas
    // nor its pages need looking up again.
    std::shared_ptr<Font> font;
    int fontSize = 0;
    uint64_t atlasVersion = 0;
    Color color;
    // The page textures the quads use: a page that took new glyphs since has a new one.
    std::vector<std::pair<int, const Texture*>> pages;
    std::vector<UiQuad> quads;
  };
  const TextLayoutResult& LayoutIn(const TextSettings& settings, Cache& cache) const;
  TextSettings Settings() const;
  bool IsMeshCurrent(GlyphAtlas& atlas) const;
  GlyphAtlas& AtlasFor(Font& font, int size) const;
  // Brings the kept quads up to date with the text, its layout and the atlas.
  const MeshCache& CurrentMesh() const;

  mutable Cache layoutCache_;
  mutable Cache measureCache_;
  mutable MeshCache meshCache_;
};

}  // namespace engine::ui

#pragma once
// Where the glyphs of a label go: lines broken at line breaks and, when wrapping, before a
// word that would pass the right edge (a word wider than the whole line is broken between
// letters); each line placed by the alignment (its trailing spaces not counted), the block
// of lines placed up or down by it. Lines are `lineSpacing` font line heights apart. With
// vertical truncation only the lines that fit the rectangle whole are kept.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class FontFace;
class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1.0f;
  Rect rect;
  bool operator==(const TextSettings&) const = default;
};

struct PlacedGlyph {
  char32_t c = 0;
  Vec2 pen;  // the glyph's origin on its line's baseline
};

struct TextLine {
  size_t firstGlyph = 0;
  size_t glyphCount = 0;
  float width = 0.0f;  // without trailing spaces
  float baseline = 0.0f;
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;  // spaces included, line breaks not
  std::vector<TextLine> lines;
  float width = 0.0f;   // the widest line
  float height = 0.0f;  // from the first line's ascent to the last line's descent
};

// A layout kept with what it was made from, for callers that draw the same text again.
struct KeptTextLayout {
  std::string text;
  const Font* font = nullptr;
  int fontSize = 0;
  TextSettings settings;
  TextLayoutResult result;
};

class TextLayout {
 public:
  static TextLayoutResult Build(std::u32string_view text, const FontFace& face, const TextSettings& settings);
};

}  // namespace engine::ui

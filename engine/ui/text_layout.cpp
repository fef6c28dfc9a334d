/*
 * Breaks decoded text into lines and gives each glyph a pen position, with y pointing up. Build()
 * splits at line breaks, lets BreakParagraph() wrap each piece, drops lines that do not fit when
 * truncating, then aligns the block and each line. Measure() serves both the wrapping and the
 * final widths, so the two agree on kerning and trailing spaces.
 */
#include "engine/ui/text_layout.h"

#include <limits>

#include "engine/ui/font_rasterizer.h"

namespace engine::ui {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

float Measure(const FontFace& face, std::u32string_view run, bool trimTrailingSpaces) {
  size_t n = run.size();
  if (trimTrailingSpaces)
    while (n > 0 && IsSpace(run[n - 1])) --n;
  float w = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) w += face.Kerning(run[i - 1], run[i]);
    w += face.Advance(run[i]);
  }
  return w;
}

// Breaks one paragraph (no line breaks inside) into lines no wider than `maxWidth`.
void BreakParagraph(std::u32string_view para, const FontFace& face, float maxWidth, std::vector<std::u32string>& out) {
  std::u32string line;
  size_t breakAt = 0;  // just after the last space of `line` (0: none)
  for (char32_t c : para) {
    // Spaces never cause a break and may run past the edge. An empty line takes any letter, so
    // even a width of 0 gives one letter per line.
    if (!IsSpace(c) && !line.empty()) {
      std::u32string grown = line + c;
      if (Measure(face, grown, true) > maxWidth) {
        // With room for four equal letters, "ab cd" overflows at 'd' with breakAt 3: "ab " goes
        // out and the line continues as "cd".
        if (breakAt > 0) {
          out.push_back(line.substr(0, breakAt));
          line = line.substr(breakAt);
        } else {
          out.push_back(line);
          line.clear();
        }
        breakAt = 0;
      }
    }
    line += c;
    if (IsSpace(c)) breakAt = line.size();
  }
  // Also runs for an empty paragraph, so "a\n\nb" gives three lines.
  out.push_back(line);
}

}  // namespace

TextLayoutResult TextLayout::Build(std::u32string_view text, const FontFace& face, const TextSettings& s) {
  TextLayoutResult r;
  float maxWidth = s.horizontalOverflow == HorizontalWrapMode::Wrap ? s.rect.width : std::numeric_limits<float>::infinity();
  std::vector<std::u32string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find(U'\n', start);
    std::u32string_view para = text.substr(start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start);
    if (!para.empty() && para.back() == U'\r') para.remove_suffix(1);
    BreakParagraph(para, face, maxWidth, lines);
    if (end == std::u32string_view::npos) break;
    start = end + 1;
  }

  FontMetrics m = face.Metrics();
  float lineHeight = m.lineHeight * s.lineSpacing;
  float glyphHeight = m.ascent - m.descent;
  size_t count = lines.size();
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    // The first line needs glyphHeight and each further one lineHeight: with 20 and 24, a height
    // of 50 keeps two lines (44) but not three (68).
    size_t fit = 0;
    while (fit < count && glyphHeight + lineHeight * static_cast<float>(fit) <= s.rect.height + 0.001f) ++fit;
    count = fit;
  }
  if (count == 0) return r;
  r.height = glyphHeight + lineHeight * static_cast<float>(count - 1);

  // Relies on TextAnchor running row by row, three to a row: 5 gives alignX 1 and alignY 0.5, the
  // right edge at mid-height.
  int a = static_cast<int>(s.alignment);
  float alignX = static_cast<float>(a % 3) * 0.5f;
  float alignY = static_cast<float>(a / 3) * 0.5f;
  float top = s.rect.yMax() - (s.rect.height - r.height) * alignY;
  for (size_t i = 0; i < count; ++i) {
    const std::u32string& line = lines[i];
    TextLine tl;
    tl.firstGlyph = r.glyphs.size();
    tl.glyphCount = line.size();
    tl.width = Measure(face, line, true);
    tl.baseline = top - m.ascent - lineHeight * static_cast<float>(i);
    float x = s.rect.xMin() + (s.rect.width - tl.width) * alignX;
    for (size_t k = 0; k < line.size(); ++k) {
      if (k > 0) x += face.Kerning(line[k - 1], line[k]);
      r.glyphs.push_back({line[k], {x, tl.baseline}});
      x += face.Advance(line[k]);
    }
    r.width = std::max(r.width, tl.width);
    r.lines.push_back(tl);
  }
  return r;
}

}  // namespace engine::ui

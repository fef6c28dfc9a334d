// Label layout with the real rounded UI face (SDL2_ttf needs no display) and with the fixed
// metrics used when no font can be read: line breaks, wrapping at words and inside long
// words, alignment, spacing and truncation.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

using engine::ui::Rect;
using engine::ui::TextAnchor;
using engine::ui::TextLayout;
using engine::ui::TextSettings;

namespace {

std::u32string U(const char* s) { return engine::text::DecodeUtf8(s); }

std::string LineText(const engine::ui::TextLayoutResult& r, size_t i) {
  std::u32string s;
  for (size_t k = 0; k < r.lines[i].glyphCount; ++k) s += r.glyphs[r.lines[i].firstGlyph + k].c;
  return engine::text::EncodeUtf8(s);
}

}  // namespace

TEST(TextLayout, RealFaceMeasuresAndKerns) {
  auto font = engine::ui::Font::Default();
  ASSERT_TRUE(font->IsReadable());
  const engine::ui::FontFace& face = font->Face(60);
  engine::ui::FontMetrics m = face.Metrics();
  EXPECT_GT(m.ascent, 30.0f);
  EXPECT_LT(m.descent, 0.0f);
  EXPECT_GE(m.lineHeight, m.ascent - m.descent);
  TextSettings s;
  s.horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
  auto wide = TextLayout::Build(U("WWWW"), face, s);
  auto narrow = TextLayout::Build(U("iiii"), face, s);
  EXPECT_GT(wide.width, 2.0f * narrow.width);
  // Twice the size, twice the width (to a pixel of hinting).
  auto big = TextLayout::Build(U("Score: 1,250"), font->Face(120), s);
  auto small = TextLayout::Build(U("Score: 1,250"), face, s);
  EXPECT_NEAR(big.width, 2.0f * small.width, 4.0f);
  engine::ui::GlyphBitmap g;
  EXPECT_TRUE(face.Rasterize(U'A', g));
  EXPECT_GT(g.width, 10);
  EXPECT_NEAR(static_cast<float>(g.top), 43.0f, 3.0f);  // capital height above the baseline
  EXPECT_FALSE(face.Rasterize(U' ', g));
}

TEST(TextLayout, BreaksWrapsAndAligns) {
  engine::ui::FixedMetricsFace face(20);  // every glyph 10 wide; ascent 16, descent -4, line 24
  TextSettings s;
  s.rect = {0, 0, 95, 200};
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Score: 10\nCoins: 5\n", {"Score: 10", "Coins: 5", ""}},
      {"one two three four", {"one two ", "three ", "four"}},  // spaces stay at the end of the line
      {"abcdefghijklmno", {"abcdefghi", "jklmno"}},          // too long: broken inside
      {"a\r\nb", {"a", "b"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = TextLayout::Build(U(c.text), face, s);
    ASSERT_EQ(r.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(LineText(r, i), c.lines[i]);
  }

  // Alignment places lines without their trailing spaces; the block sits by the same rule.
  struct Align {
    TextAnchor anchor;
    float firstX, firstBaseline;
  };
  // "one two " is 70 wide without its space; 3 lines are 16 + 4 + 2 * 24 = 68 tall.
  const Align aligns[] = {
      {TextAnchor::UpperLeft, 0, 200 - 16},
      {TextAnchor::MiddleCenter, 12.5f, 200 - (200 - 68) / 2 - 16},
      {TextAnchor::LowerRight, 25, 68 - 16},
  };
  for (const Align& a : aligns) {
    s.alignment = a.anchor;
    auto r = TextLayout::Build(U("one two three four"), face, s);
    EXPECT_FLOAT_EQ(r.height, 68);
    EXPECT_FLOAT_EQ(r.glyphs[0].pen.x, a.firstX);
    EXPECT_FLOAT_EQ(r.lines[0].baseline, a.firstBaseline);
    EXPECT_FLOAT_EQ(r.lines[1].baseline, a.firstBaseline - 24);
  }

  s.alignment = TextAnchor::UpperLeft;
  s.lineSpacing = 1.5f;
  auto spaced = TextLayout::Build(U("a\nb"), face, s);
  EXPECT_FLOAT_EQ(spaced.lines[1].baseline - spaced.lines[0].baseline, -36);

  // Truncation keeps whole lines that fit; overflow keeps them all.
  s.lineSpacing = 1.0f;
  s.rect = {0, 0, 100, 50};
  s.verticalOverflow = engine::ui::VerticalWrapMode::Truncate;
  EXPECT_EQ(TextLayout::Build(U("a\nb\nc"), face, s).lines.size(), 2u);
  s.verticalOverflow = engine::ui::VerticalWrapMode::Overflow;
  EXPECT_EQ(TextLayout::Build(U("a\nb\nc"), face, s).lines.size(), 3u);
  s.horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
  EXPECT_EQ(TextLayout::Build(U("one two three four"), face, s).lines.size(), 1u);
}

TEST(TextLayout, UnreadableFontFallsBackToFixedMetricsWithOneError) {
  engine::Log::Capture capture;
  engine::ui::Font broken("/nonexistent/font.ttf");
  EXPECT_FALSE(broken.IsReadable());
  TextSettings s;
  s.horizontalOverflow = engine::ui::HorizontalWrapMode::Overflow;
  EXPECT_FLOAT_EQ(TextLayout::Build(U("abcd"), broken.Face(40), s).width, 80);
  broken.Face(20);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error, "cannot be read"), 1);
}

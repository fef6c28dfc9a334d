#pragma once
// Reading font files is the backend's business (SDL2_ttf); the UI sees fonts through these
// interfaces. The backend installs its rasterizer at program start; with none (or when a
// file cannot be opened) text is measured with fixed metrics and drawn as nothing.
//
// Sizes are pixels of the em square; y grows upwards from the baseline.

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

struct FontMetrics {
  float ascent = 0.0f;      // top of the tallest letters above the baseline
  float descent = 0.0f;     // bottom of the lowest letters, below the baseline (negative)
  float lineHeight = 0.0f;  // from one baseline to the next
};

// One glyph's pixels: coverage 0..255, rows from the top.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // of the first column, from the pen position
  int top = 0;   // of the first row, above the baseline
  std::vector<unsigned char> alpha;
};

// A face is used by one thread at a time, but different faces may be used side by side
// (glyphs are rasterised ahead for several atlases at once).
class FontFace {
 public:
  virtual ~FontFace() = default;
  virtual FontMetrics Metrics() const = 0;
  virtual bool HasGlyph(char32_t c) const = 0;
  // How far the pen moves after the glyph.
  virtual float Advance(char32_t c) const = 0;
  // The extra move between two glyphs (usually zero or negative).
  virtual float Kerning(char32_t previous, char32_t next) const = 0;
  // False when the glyph has no pixels (a space) or cannot be drawn.
  virtual bool Rasterize(char32_t c, GlyphBitmap& out) const = 0;
};

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;
  // Null, with the reason in `error`, when the file cannot be read as a font.
  virtual std::unique_ptr<FontFace> Open(const std::string& file, int pixelSize, std::string* error) = 0;

  // The installed rasterizer, or null.
  static FontRasterizer* Installed();
  static void Install(std::shared_ptr<FontRasterizer> rasterizer);
};

// Metrics with no font file: every glyph half an em wide, no pixels. Text still lays out
// (and tests still measure it) when no font can be read.
class FixedMetricsFace final : public FontFace {
 public:
  explicit FixedMetricsFace(int pixelSize) : size_(static_cast<float>(pixelSize)) {}
  FontMetrics Metrics() const override { return {0.8f * size_, -0.2f * size_, 1.2f * size_}; }
  bool HasGlyph(char32_t) const override { return true; }
  float Advance(char32_t) const override { return 0.5f * size_; }
  float Kerning(char32_t, char32_t) const override { return 0.0f; }
  bool Rasterize(char32_t, GlyphBitmap&) const override { return false; }

 private:
  float size_;
};

}  // namespace engine::ui

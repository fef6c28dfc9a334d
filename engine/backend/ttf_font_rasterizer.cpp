// Fonts through SDL2_ttf. TTF_Init needs no display, so headless runs measure and draw text
// with the real faces. Installed at program start.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "engine/ui/font_rasterizer.h"

namespace engine::ui {

namespace {

// The outcome and its message are kept in statics, so after a failed start each later call reports
// the same reason without trying again.
bool EnsureTtf(std::string* error) {
  static std::once_flag once;
  static bool ok = false;
  static std::string why;
  std::call_once(once, [] {
    ok = TTF_Init() == 0;
    if (!ok) why = TTF_GetError();
  });
  if (!ok && error) *error = "the font library did not start: " + why;
  return ok;
}

// Owns the font it is given and closes it on destruction, so a TTF_Font must be handed to one
// TtfFace only.
class TtfFace final : public FontFace {
 public:
  explicit TtfFace(TTF_Font* font) : font_(font) {}
  ~TtfFace() override { TTF_CloseFont(font_); }

  FontMetrics Metrics() const override {
    return {static_cast<float>(TTF_FontAscent(font_)), static_cast<float>(TTF_FontDescent(font_)),
            static_cast<float>(TTF_FontLineSkip(font_))};
  }
  bool HasGlyph(char32_t c) const override { return TTF_GlyphIsProvided32(font_, static_cast<Uint32>(c)) != 0; }
  float Advance(char32_t c) const override {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A glyph whose metrics cannot be read takes no room on the line.
    if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) return 0.0f;
    return static_cast<float>(advance);
  }
  float Kerning(char32_t previous, char32_t next) const override {
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(font_, static_cast<Uint32>(previous), static_cast<Uint32>(next)));
  }
  // Draws the glyph in white, so alpha alone carries its coverage, then crops to the pixels whose
  // alpha is not zero. Returns false on failure and also for a glyph with no ink, such as a space;
  // out is left untouched in both cases.
  bool Rasterize(char32_t c, GlyphBitmap& out) const override {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!s) return false;
    // This format puts alpha in the top byte of each 32-bit pixel, which is what the shift by 24
    // in alphaAt depends on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    // The rendered box starts at the ascent line; its left edge is the pen position, or
    // further left for a glyph that reaches back past it.
    int originX = minx < 0 ? minx : 0;
    // The box starts inside out, so the first inked pixel sets all four edges and x1 stays -1 when
    // there is none.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    SDL_LockSurface(rgba);
    auto alphaAt = [&](int x, int y) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
      Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
      return static_cast<unsigned char>(px >> 24);
    };
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x)
        if (alphaAt(x, y) != 0) {
          x0 = std::min(x0, x);
          y0 = std::min(y0, y);
          x1 = std::max(x1, x);
          y1 = std::max(y1, y);
        }
    bool any = x1 >= 0;
    if (any) {
      out.width = x1 - x0 + 1;
      out.height = y1 - y0 + 1;
      // Both offsets are measured from the pen on the baseline. With an ascent of 20 and the first
      // inked row at 5, top is 15; with minx at -2 and ink from column 0, left is -2.
      out.left = originX + x0;
      out.top = TTF_FontAscent(font_) - y0;
      out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
      for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
          out.alpha[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
              alphaAt(x0 + x, y0 + y);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return any;
  }

 private:
  TTF_Font* font_;
};

class TtfRasterizer final : public FontRasterizer {
 public:
  std::unique_ptr<FontFace> Open(const std::string& file, int pixelSize, std::string* error) override {
    if (!EnsureTtf(error)) return nullptr;
    // Sizes below 1 are raised to 1 before the font is opened.
    TTF_Font* f = TTF_OpenFont(file.c_str(), std::max(1, pixelSize));
    if (!f) {
      if (error) *error = file + ": " + TTF_GetError();
      return nullptr;
    }
    TTF_SetFontKerning(f, 1);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    return std::make_unique<TtfFace>(f);
  }
};

// Exists for the side effect of its initialiser. Installing does not start SDL_ttf; that waits for
// the first Open, through EnsureTtf.
const bool kInstalled = [] {
  FontRasterizer::Install(std::make_shared<TtfRasterizer>());
  return true;
}();

}  // namespace

}  // namespace engine::ui

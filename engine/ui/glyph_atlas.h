#pragma once
// The glyphs of one font face, drawn once into textures as text asks for them. Pages are
// fixed in size and never move a glyph, so texture coordinates stay valid; a page that got
// new glyphs makes a new texture the next time it is asked for (the one it replaces lives
// on to the end of the frame, for quads already made with it).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {
class Texture;
}  // namespace engine

namespace engine::ui {

class FontFace;

class GlyphAtlas {
 public:
  static constexpr int kMaxPageSize = 512;
  static constexpr int kPadding = 4;  // between glyphs, so smaller mip levels do not bleed

  struct Glyph {
    bool hasPixels = false;
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels of the page, from its top-left
    int left = 0, top = 0;                    // from the pen position (see GlyphBitmap)
  };

  // `size` is the face's pixel size: pages are made big enough for a few dozen of its
  // glyphs, no bigger (each page is a texture the drawing device keeps).
  GlyphAtlas(const FontFace& face, int size);
  ~GlyphAtlas();

  const Glyph& Get(char32_t c);
  // The page's texture with every glyph drawn so far.
  const Texture* PageTexture(int page);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  // Changes whenever a page takes a glyph, and so may come with a new texture: while it
  // stays the same, every page texture handed out is still the one PageTexture gives.
  uint64_t version() const { return version_; }
  int pageSize() const { return pageSize_; }
  // Texture coordinates of a glyph's lower-left and upper-right corners.
  void UvCorners(const Glyph& g, Vec2& lowerLeft, Vec2& upperRight) const;

 private:
  // Coverage (white at that alpha), one byte a pixel. Once a texture is made the pixels live
  // in it alone, and come back from it for new glyphs.
  struct Page {
    engine::Image image;
    int cursorX = kPadding, cursorY = kPadding, rowHeight = 0;
    bool isDirty = true;
    std::shared_ptr<Texture> texture;
  };
  bool Place(Page& p, int w, int h, int& x, int& y) const;
  // The page's pixels, ready to be drawn into.
  engine::Image& Pixels(Page& p) const;

  const FontFace& face_;
  int pageSize_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<std::unique_ptr<Page>> pages_;
  std::vector<std::shared_ptr<Texture>> retired_;
  long long retiredFrame_ = -1;
  uint64_t version_ = 0;
};

}  // namespace engine::ui

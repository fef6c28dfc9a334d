/*
 * Rasterises each character the first time it is asked for, packs it in rows on square pages, and
 * hands the pages out as textures. Get draws into the newest page only and marks it dirty;
 * PageTexture turns a dirty page into a new texture when next asked. Getting every needed glyph
 * before asking for a page saves remaking its texture.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/ui/font_rasterizer.h"

namespace engine::ui {

namespace {
// Room for about six by six glyphs of the size, in steps of 64 pixels.
int PageSizeFor(int size) {
  // Rounds up to a multiple of 64: size 20 wants 120 and gets 128, size 100 comes to 640 and is
  // held to 512.
  int want = (std::max(size, 1) * 6 + 63) / 64 * 64;
  return std::clamp(want, 64, GlyphAtlas::kMaxPageSize);
}
}  // namespace

GlyphAtlas::GlyphAtlas(const FontFace& face, int size) : face_(face), pageSize_(PageSizeFor(size)) {}
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Place(Page& p, int w, int h, int& x, int& y) const {
  if (p.cursorX + w + kPadding > pageSize_) {
    p.cursorX = kPadding;
    p.cursorY += p.rowHeight + kPadding;
    p.rowHeight = 0;
  }
  // The cursor may already have moved to a new row when this fails; Get then opens a new page and
  // never tries this one again.
  if (p.cursorY + h + kPadding > pageSize_) return false;
  x = p.cursorX;
  y = p.cursorY;
  p.cursorX += w + kPadding;
  p.rowHeight = std::max(p.rowHeight, h);
  return true;
}

engine::Image& GlyphAtlas::Pixels(Page& p) const {
  if (p.image.IsEmpty()) p.image = p.texture ? p.texture->image() : engine::Image(pageSize_, pageSize_, 1);
  return p.image;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t c) {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
  Glyph g;
  GlyphBitmap bmp;
  if (face_.Rasterize(c, bmp) && bmp.width > 0 && bmp.height > 0) {
    // A glyph larger than a page is cut to it.
    int w = std::min(bmp.width, pageSize_ - 2 * kPadding), h = std::min(bmp.height, pageSize_ - 2 * kPadding);
    int x = 0, y = 0;
    if (pages_.empty() || !Place(*pages_.back(), w, h, x, y)) {
      pages_.push_back(std::make_unique<Page>());
      // This cannot fail: on a 64 pixel page w is at most 56, and 4 + 56 + 4 just fits.
      Place(*pages_.back(), w, h, x, y);
    }
    Page& p = *pages_.back();
    engine::Image& image = Pixels(p);
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        *image.Pixel(x + col, y + row) =
            bmp.alpha[static_cast<size_t>(row) * static_cast<size_t>(bmp.width) + static_cast<size_t>(col)];
      }
    p.isDirty = true;
    ++version_;
    g = {true, static_cast<int>(pages_.size()) - 1, x, y, w, h, bmp.left, bmp.top};
  }
  // Blank and failed glyphs are kept too, with hasPixels false, so they are not rasterised again.
  // The reference stays valid when later glyphs are added, as unordered_map does not move its
  // elements.
  return glyphs_.emplace(c, g).first->second;
}

const Texture* GlyphAtlas::PageTexture(int page) {
  if (page < 0 || page >= pageCount()) return nullptr;
  Page& p = *pages_[static_cast<size_t>(page)];
  if (p.isDirty || !p.texture) {
    long long frame = Time::frameCount();
    // Textures replaced in an earlier frame are let go here, before any replaced in this frame
    // join the list.
    if (frame != retiredFrame_) {
      retired_.clear();
      retiredFrame_ = frame;
    }
    Pixels(p);  // taken from the texture it replaces when the page has none of its own
    if (p.texture) retired_.push_back(std::move(p.texture));
    p.texture = Texture::FromPremultiplied(std::move(p.image), "glyphs");
    p.image = engine::Image();
    p.isDirty = false;
  }
  return p.texture.get();
}

void GlyphAtlas::UvCorners(const Glyph& g, Vec2& lowerLeft, Vec2& upperRight) const {
  const float s = 1.0f / static_cast<float>(pageSize_);
  // Rows count down from the top, so the lower corner has the larger v.
  lowerLeft = {static_cast<float>(g.x) * s, static_cast<float>(g.y + g.height) * s};
  upperRight = {static_cast<float>(g.x + g.width) * s, static_cast<float>(g.y) * s};
}

}  // namespace engine::ui

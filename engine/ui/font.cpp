/*
 * Hands out shared fonts by path and opens their faces and glyph atlases per pixel size on first
 * request. Load keeps one Font per full path, and both Default and the registered asset resolver
 * go through it. Face, Atlas and IsReadable rely on At, which falls back to fixed metrics when no
 * face can be opened.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/ui/glyph_atlas.h"

namespace engine::ui {

// Members are destroyed in reverse order, so the atlas goes before the face it was built from.
struct Font::Sized {
  std::unique_ptr<FontFace> face;
  std::unique_ptr<GlyphAtlas> atlas;
};

Font::Font(std::string file) : file_(std::move(file)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  static std::mutex m;
  static std::unordered_map<std::string, std::shared_ptr<Font>> cache;
  std::string file = Assets::FullPath(path);
  std::lock_guard<std::mutex> lock(m);
  auto& slot = cache[file];
  if (!slot) {
    slot = std::make_shared<Font>(file);
    slot->SetAssetPath(path);
    // "fonts/quicksand.ttf" gives the name "quicksand". Without a slash, npos + 1 wraps to 0 and
    // the whole path is kept.
    std::string stem = path.substr(path.find_last_of('/') + 1);
    slot->name = stem.substr(0, stem.find_last_of('.'));
  }
  return slot;
}

std::shared_ptr<Font> Font::Default() {
  // Asked for by every label without a font of its own, every frame: kept until the assets
  // folder changes, rather than making its path again each time.
  static std::mutex m;
  static std::string root;
  static std::shared_ptr<Font> font;
  std::lock_guard<std::mutex> lock(m);
  if (!font || root != Assets::Root()) {
    font = Load(kDefaultPath);
    root = Assets::Root();
  }
  return font;
}

Font::Sized& Font::At(int size) {
  size = std::clamp(size, 1, kMaxSize);
  auto& slot = sizes_[size];
  if (!slot) {
    slot = std::make_unique<Sized>();
    std::string error = "no font rasterizer is installed";
    if (FontRasterizer* r = FontRasterizer::Installed()) slot->face = r->Open(file_, size, &error);
    if (!slot->face) {
      isReadable_ = false;
      if (!hasLoggedFailure_) Log::Error("Font " + file_ + " cannot be read (" + error + "); text measures with fixed metrics");
      hasLoggedFailure_ = true;
      // Kept in the slot like a real face, so this size is not tried again.
      slot->face = std::make_unique<FixedMetricsFace>(size);
    }
  }
  return *slot;
}

const FontFace& Font::Face(int size) { return *At(size).face; }

GlyphAtlas& Font::Atlas(int size) {
  // At clamps only its own copy; the atlas needs the same size as its face, so 600 becomes 512 for
  // both.
  size = std::clamp(size, 1, kMaxSize);
  Sized& s = At(size);
  if (!s.atlas) s.atlas = std::make_unique<GlyphAtlas>(*s.face, size);
  return *s.atlas;
}

bool Font::IsReadable() {
  // Makes sure at least one open has been attempted before the flag is read.
  At(32);
  return isReadable_;
}

}  // namespace engine::ui

#include "engine/data/register.h"

namespace engine::ui {

ENGINE_REGISTER(FontAsset) {
  AssetResolvers::Register<Font>([](const std::string& path) -> std::shared_ptr<Font> {
    std::shared_ptr<Font> font = Font::Load(path);
    std::string why;
    // Opened only to learn whether the file is a font, and the face is discarded. With no
    // rasterizer installed the check is skipped.
    if (FontRasterizer* r = FontRasterizer::Installed(); r && !r->Open(font->file(), 16, &why))
      throw std::runtime_error(why);
    return font;
  });
}

}  // namespace engine::ui

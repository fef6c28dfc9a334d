/*
 * Holds a picture's pixels and at most one smaller premultiplied copy, and rebuilds either on
 * request. image() reads the file again once the pixels were given up, PremultipliedImage converts
 * them in place, and PremultipliedLevel halves down to a mip level and keeps the result. These
 * const methods change mutable members, so what a returned reference shows can change with a later
 * call. Destruction queues the id for TakeReleased.
 */
#include "engine/render/texture.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/image_prefetch.h"  // PremultiplyAlpha

namespace engine {

namespace {
uint64_t g_nextId = 1;
bool g_pixelsOnDemand = false;
// Never destroyed: textures held by other statics may go after it at exit.
std::vector<uint64_t>& Released() {
  static auto* ids = new std::vector<uint64_t>();
  return *ids;
}
}  // namespace

// The sizes are read from image_, not from the moved-from parameter. This relies on image_ being
// declared before them in the class, since members are initialised in declaration order.
Texture::Texture(Image image, std::string name)
    : image_(std::move(image)),
      width_(image_.width),
      height_(image_.height),
      isCoverage_(image_.channels == 1),
      name_(std::move(name)),
      id_(g_nextId++) {}

Texture::~Texture() { Released().push_back(id_); }

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string name) {
  return std::make_shared<Texture>(std::move(image), std::move(name));
}

std::shared_ptr<Texture> Texture::FromPremultiplied(Image image, std::string name) {
  auto t = std::make_shared<Texture>(std::move(image), std::move(name));
  t->premultiplied_ = true;
  return t;
}

std::shared_ptr<Texture> Texture::FromFile(Image image, std::filesystem::path file, bool premultiplied,
                                           std::string name) {
  auto t = std::make_shared<Texture>(std::move(image), std::move(name));
  t->file_ = std::move(file);
  t->premultiplied_ = premultiplied;
  if (g_pixelsOnDemand) t->ReleasePixels();
  return t;
}

std::shared_ptr<Texture> Texture::FromFileLevel(Image level, int levelIndex, int width, int height,
                                                std::filesystem::path file, std::string name) {
  auto t = std::make_shared<Texture>(Image(), std::move(name));
  t->width_ = width;
  t->height_ = height;
  t->file_ = std::move(file);
  // A level 0 copy is not kept: keptLevel_ stays -1 and the full pixels come from the file when
  // asked for.
  if (levelIndex > 0 && !g_pixelsOnDemand) {
    t->kept_ = std::move(level);
    t->keptLevel_ = levelIndex;
  }
  return t;
}

// The larger of the two ratios decides. At 540 x 960 s is 0.5: 0.5 * 2 = 1 passes and 0.5 * 4 = 2
// does not, so the level is 1.
int Texture::ScreenLevel(int screenWidth, int screenHeight) {
  const float s = std::max(static_cast<float>(screenWidth) / kReferenceWidth,
                           static_cast<float>(screenHeight) / kReferenceHeight);
  // The next level still has at least the screen's pixels (a thousandth short of them is
  // rounding, not a loss).
  int level = 0;
  while (level < 8 && s * static_cast<float>(2 << level) <= 1.0f + 1e-3f) ++level;
  return level;
}

int Texture::LevelSize(int size, int level) {
  for (int i = 0; i < level && size > 1; ++i) size /= 2;
  return std::max(size, 1);
}

// Counts the halvings of the longer side plus the full size: 256 gives 9 levels.
int Texture::levelCount() const {
  int n = 1;
  for (int side = std::max(width_, height_); side > 1; side /= 2) ++n;
  return n;
}

void Texture::SetPixelsOnDemand(bool onDemand) { g_pixelsOnDemand = onDemand; }

const Image& Texture::image() const {
  if (image_.IsEmpty() && width_ > 0 && height_ > 0 && !file_.empty()) {
    std::string error;
    std::optional<Image> again = LoadImageFile(file_, &error);
    if (again && again->width == width_ && again->height == height_) {
      image_ = std::move(*again);
      // The flag describes the pixels just read, not the ones given up, so PremultipliedImage has
      // to convert them again.
      premultiplied_ = false;
    } else {
      // The file changed or went since it was loaded: a blank picture of the known size.
      Log::Error("Texture '" + name_ + "' could not be read again: " + (again ? "its size changed" : error));
      image_ = Image(width_, height_);
      premultiplied_ = false;
    }
  }
  return image_;
}

const Image& Texture::PremultipliedImage() const {
  // Must come before the flag is tested, because a reload inside image() resets it. `img` refers
  // to image_ itself, so it shows the conversion made below.
  const Image& img = image();
  if (!premultiplied_) {
    PremultiplyAlpha(image_);
    premultiplied_ = true;
  }
  return img;
}

const Image& Texture::PremultipliedLevel(int level) const {
  level = std::min(level, levelCount() - 1);
  if (level <= 0) return PremultipliedImage();
  if (keptLevel_ == level) return kept_;
  // Halving a finer copy gives what halving the full pixels would, at less cost.
  const bool fromKept = keptLevel_ > 0 && keptLevel_ < level;
  // With level 1 kept and level 3 wanted, the first halving gives level 2 and the loop runs once
  // more for level 3. The result replaces the level 1 copy.
  int at = fromKept ? keptLevel_ : 0;
  Image out = HalfSize(fromKept ? kept_ : PremultipliedImage());
  for (++at; at < level; ++at) out = HalfSize(out);
  kept_ = std::move(out);
  keptLevel_ = level;
  return kept_;
}

void Texture::ReleasePixels() const {
  kept_ = Image();
  keptLevel_ = -1;
  // Without a file these pixels are the sole source, so they stay. Otherwise width_ and height_
  // outlive them and let image() check the reread picture.
  if (file_.empty()) return;
  image_ = Image();
}

std::vector<uint64_t> Texture::TakeReleased() {
  std::vector<uint64_t> out;
  out.swap(Released());
  return out;
}

}  // namespace engine

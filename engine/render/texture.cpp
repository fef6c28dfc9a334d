#include "engine/render/texture.h"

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

Texture::Texture(Image image, std::string name)
    : image_(std::move(image)), width_(image_.width), height_(image_.height), name_(std::move(name)), id_(g_nextId++) {}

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

void Texture::SetPixelsOnDemand(bool onDemand) { g_pixelsOnDemand = onDemand; }

const Image& Texture::image() const {
  if (image_.IsEmpty() && width_ > 0 && height_ > 0 && !file_.empty()) {
    std::string error;
    std::optional<Image> again = LoadImageFile(file_, &error);
    if (again && again->width == width_ && again->height == height_) {
      image_ = std::move(*again);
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
  const Image& img = image();
  if (!premultiplied_) {
    PremultiplyAlpha(image_);
    premultiplied_ = true;
  }
  return img;
}

void Texture::ReleasePixels() const {
  if (file_.empty()) return;
  image_ = Image();
}

std::vector<uint64_t> Texture::TakeReleased() {
  std::vector<uint64_t> out;
  out.swap(Released());
  return out;
}

}  // namespace engine

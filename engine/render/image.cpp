#include "engine/render/image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
ImageDecoder& Decoder() {
  static ImageDecoder decoder;
  return decoder;
}
}  // namespace

void InstallImageDecoder(ImageDecoder decoder) { Decoder() = std::move(decoder); }

std::optional<Image> LoadImageFile(const std::filesystem::path& file, std::string* error) {
  if (!Decoder()) {
    if (error) *error = file.string() + ": no image decoder is installed";
    return std::nullopt;
  }
  return Decoder()(file, error);
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error) {
  if (image.IsEmpty() || image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    if (error) *error = "no pixels to write";
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    if (error) *error = file.string() + ": could not be written";
    return false;
  }
  return true;
}

}  // namespace engine

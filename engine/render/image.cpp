/*
 * Loads images through a replaceable decoder, halves them for mipmaps and writes them as PNG.
 * Loading only forwards to the decoder installed last, so InstallImageDecoder has to run first.
 * The macro below also compiles the body of stb_image_write here, which just one source file of a
 * program may do.
 */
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

#include <algorithm>

namespace engine {

namespace {
// A function-local static is built on first use, so installing works even from another file's
// static initialiser. Reads and writes of it take no lock: install before other threads load.
ImageDecoder& Decoder() {
  static ImageDecoder decoder;
  return decoder;
}
}  // namespace

void InstallImageDecoder(ImageDecoder decoder) { Decoder() = std::move(decoder); }

std::optional<Image> LoadImageFile(const std::filesystem::path& file, std::string* error) {
  // Calling an empty std::function throws; this turns it into an ordinary failed load.
  if (!Decoder()) {
    if (error) *error = file.string() + ": no image decoder is installed";
    return std::nullopt;
  }
  return Decoder()(file, error);
}

Image HalfSize(const Image& image) {
  if (image.IsEmpty()) return Image();
  const int n = image.channels;
  Image out(std::max(image.width / 2, 1), std::max(image.height / 2, 1), n);
  for (int y = 0; y < out.height; ++y) {
    // The clamps matter for a side of one pixel: a 1 × 4 image becomes 1 × 2, with x0 and x1 both
    // 0.
    const int y0 = std::min(y * 2, image.height - 1), y1 = std::min(y * 2 + 1, image.height - 1);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = std::min(x * 2, image.width - 1), x1 = std::min(x * 2 + 1, image.width - 1);
      const uint8_t *a = image.Pixel(x0, y0), *b = image.Pixel(x1, y0), *c = image.Pixel(x0, y1), *d = image.Pixel(x1, y1);
      uint8_t* o = out.Pixel(x, y);
      // The sum is an int, so it cannot overflow a byte. Adding 2 rounds to nearest: 1, 2, 2, 2
      // gives 9 / 4 = 2, where plain division would give 1.
      for (int i = 0; i < n; ++i) o[i] = static_cast<uint8_t>((a[i] + b[i] + c[i] + d[i] + 2) / 4);
    }
  }
  return out;
}

bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error) {
  // Negative sizes become 0 before the cast, which would otherwise wrap them to huge counts.
  const size_t pixels = static_cast<size_t>(std::max(image.width, 0)) * static_cast<size_t>(std::max(image.height, 0));
  // The size check matters because the PNG writer trusts width and height and would read past a
  // shorter buffer.
  if (image.IsEmpty() || (image.channels != 4 && image.channels != 1) ||
      image.rgba.size() != pixels * static_cast<size_t>(image.channels)) {
    if (error) *error = "no pixels to write";
    return false;
  }
  // Coverage is white at that alpha.
  Image expanded;
  if (image.channels == 1) {
    expanded = Image(image.width, image.height);
    for (size_t i = 0; i < pixels; ++i) {
      std::fill_n(&expanded.rgba[i * 4], 3, uint8_t{255});
      expanded.rgba[i * 4 + 3] = image.rgba[i];
    }
  }
  // Bound by reference, so an RGBA image is written without being copied.
  const Image& rgba = image.channels == 1 ? expanded : image;
  if (!stbi_write_png(file.string().c_str(), rgba.width, rgba.height, 4, rgba.rgba.data(), rgba.width * 4)) {
    if (error) *error = file.string() + ": could not be written";
    return false;
  }
  return true;
}

}  // namespace engine

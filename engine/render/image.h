#pragma once
// Pixels in memory, and reading and writing image files. Decoding needs no window or GL
// context, so headless runs know every sprite's size. The decoder is the backend's, installed
// at start-up; PNG writing needs no library of the backend.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// 8-bit RGBA with straight (not premultiplied) alpha, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
  const uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

using ImageDecoder = std::function<std::optional<Image>(const std::filesystem::path&, std::string* error)>;
void InstallImageDecoder(ImageDecoder decoder);

// Reads a PNG (or another format the installed decoder knows). On failure returns nothing and
// says why in `error`.
std::optional<Image> LoadImageFile(const std::filesystem::path& file, std::string* error = nullptr);
// The next smaller mipmap level: half the size in each direction (never below one pixel),
// each pixel the rounded mean of the 2 × 2 it covers (an odd last row or column is
// averaged with itself). Meant for premultiplied pixels, where a plain mean is right.
Image HalfSize(const Image& image);
// Writes a PNG; false with the reason in `error` on failure.
bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error = nullptr);

}  // namespace engine

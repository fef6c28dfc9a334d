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

// 8-bit pixels, rows from the top: RGBA with straight (not premultiplied) alpha, or with one
// channel, coverage alone: white at that alpha (the same premultiplied or not), a quarter of
// the memory for pictures such as glyph pages.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;           // 4: RGBA; 1: coverage
  std::vector<uint8_t> rgba;  // `channels` bytes a pixel

  Image() = default;
  Image(int w, int h, int channelCount = 4)
      : width(w), height(h), channels(channelCount),
        rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channelCount), 0) {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  uint8_t* Pixel(int x, int y) { return &rgba[Offset(x, y)]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[Offset(x, y)]; }

 private:
  size_t Offset(int x, int y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(channels);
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
// Writes a PNG (RGBA, coverage as white at its alpha); false with the reason in `error` on
// failure.
bool WritePng(const std::filesystem::path& file, const Image& image, std::string* error = nullptr);

}  // namespace engine

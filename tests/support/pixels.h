#pragma once
// Reading a screenshot's pixels in tests: rows counted from the bottom, like screen points.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/image.h"

namespace testpixels {

struct Rgb {
  int r, g, b;
};

inline Rgb PixelAt(const engine::Image& img, int x, int yFromBottom) {
  const uint8_t* p = img.Pixel(x, img.height - 1 - yFromBottom);
  return {p[0], p[1], p[2]};
}

}  // namespace testpixels

#define EXPECT_RGB_NEAR(px, R, G, B)       \
  do {                                     \
    ::testpixels::Rgb v_ = (px);           \
    EXPECT_NEAR(v_.r, (R), 12) << "red";   \
    EXPECT_NEAR(v_.g, (G), 12) << "green"; \
    EXPECT_NEAR(v_.b, (B), 12) << "blue";  \
  } while (0)

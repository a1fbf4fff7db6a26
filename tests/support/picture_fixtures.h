#pragma once
// Small pictures for tests that look at the screen buffers.

#include <algorithm>
#include <array>
#include <cstdint>

#include "image/picture.h"

namespace tsumugi::testing {

using Bgr = std::array<std::uint8_t, 3>;

inline Picture SolidPicture(int width, int height, Bgr colour) {
  Picture picture(width, height);
  for (std::size_t i = 0; i < picture.pixels.size(); i += 3) {
    picture.pixels[i] = colour[0];
    picture.pixels[i + 1] = colour[1];
    picture.pixels[i + 2] = colour[2];
  }
  return picture;
}

// A colour over a fully opaque mask below it, as stacked interface pictures hold them.
inline Picture StackedPicture(int width, int height, Bgr colour) {
  Picture picture = SolidPicture(width, 2 * height, colour);
  std::fill(picture.pixels.begin() + static_cast<std::ptrdiff_t>(width) * height * 3,
            picture.pixels.end(), 255);
  return picture;
}

// Bytes that differ from pixel to pixel, so a picture cannot pass for another by accident.
inline Picture NoisePicture(int width, int height, std::uint32_t seed) {
  Picture picture(width, height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint8_t& b : picture.pixels) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(state >> 24);
  }
  return picture;
}

// A colour as a masked draw leaves it through a fully opaque mask: the blend scales by 255/256.
inline Bgr Drawn(Bgr c) {
  return {static_cast<std::uint8_t>(c[0] * 255 >> 8), static_cast<std::uint8_t>(c[1] * 255 >> 8),
          static_cast<std::uint8_t>(c[2] * 255 >> 8)};
}

inline Bgr PixelAt(const Picture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + x * 3;
  return {p[0], p[1], p[2]};
}

}  // namespace tsumugi::testing

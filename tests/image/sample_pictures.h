/*
 * Builds pictures from a function of position and channel, and wraps data in a packed picture
 * header. The generators all go through MakePicture, and the random ones use a fixed default seed,
 * so equal arguments give equal pictures.
 */
#pragma once
// Pictures with known content for the image tests.

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "core/little_endian.h"
#include "image/picture.h"

namespace tsumugi::testing {

// Fills every pixel from f(x, y, channel).
inline Picture MakePicture(int width, int height,
                           const std::function<std::uint8_t(int, int, int)>& f) {
  Picture p(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The calls run by row, then column, then channel. The random generators draw one number per
      // call, so another order would change their pictures.
      for (int c = 0; c < 3; ++c) p.Row(y)[x * 3 + c] = f(x, y, c);
    }
  }
  return p;
}

inline Picture FlatPicture(int width, int height) {
  // Every pixel is 40, 110, 180.
  return MakePicture(width, height, [](int, int, int c) { return std::uint8_t(40 + 70 * c); });
}

inline Picture GradientPicture(int width, int height) {
  return MakePicture(width, height,
                     [](int x, int y, int c) { return std::uint8_t(x * (c + 1) + y * 2); });
}

inline Picture NoisePicture(int width, int height, unsigned seed = 7) {
  std::mt19937 random(seed);
  return MakePicture(width, height, [&](int, int, int) { return std::uint8_t(random()); });
}

// Smooth shapes with a little grain, like a painted background.
inline Picture PhotoLikePicture(int width, int height, unsigned seed = 11) {
  std::mt19937 random(seed);
  return MakePicture(width, height, [&](int x, int y, int c) {
    // Adds 40 on alternate blocks of 40 by 30 pixels: at (40, 0) the base is 24 + 40 = 64.
    const int base = (x * 3 + y * (c + 1)) / 5 + ((x / 40 + y / 30) % 2) * 40;
    return std::uint8_t(base + static_cast<int>(random() % 5));
  });
}

// Little-endian packed picture header followed by `lz`.
inline std::vector<std::uint8_t> PackedBytes(std::uint8_t flags, int width, int height,
                                             std::span<const std::uint8_t> lz,
                                             std::uint32_t run_size = 0) {
  // The data is copied unchecked after 16 header bytes; bytes 0 and 1 stay zero.
  std::vector<std::uint8_t> bytes(16 + lz.size());
  bytes[2] = flags;
  bytes[3] = 3;
  le::WriteU32(bytes, 4, static_cast<std::uint32_t>(lz.size()));
  le::WriteU32(bytes, 8, run_size);
  le::WriteU16(bytes, 12, static_cast<std::uint16_t>(width));
  le::WriteU16(bytes, 14, static_cast<std::uint16_t>(height));
  for (std::size_t i = 0; i < lz.size(); ++i) bytes[16 + i] = lz[i];
  return bytes;
}

}  // namespace tsumugi::testing

#pragma once
// Pictures with known content for the image tests.

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "image/picture.h"

namespace tsumugi::testing {

// Fills every pixel from f(x, y, channel).
inline Picture MakePicture(int width, int height,
                           const std::function<std::uint8_t(int, int, int)>& f) {
  Picture p(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) p.Row(y)[x * 3 + c] = f(x, y, c);
    }
  }
  return p;
}

inline Picture FlatPicture(int width, int height) {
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
    const int base = (x * 3 + y * (c + 1)) / 5 + ((x / 40 + y / 30) % 2) * 40;
    return std::uint8_t(base + static_cast<int>(random() % 5));
  });
}

// Little-endian packed picture header followed by `lz`.
inline std::vector<std::uint8_t> PackedBytes(std::uint8_t flags, int width, int height,
                                             std::span<const std::uint8_t> lz,
                                             std::uint32_t run_size = 0) {
  const std::uint32_t lz_size = static_cast<std::uint32_t>(lz.size());
  std::vector<std::uint8_t> bytes = {0,
                                     0,
                                     flags,
                                     3,
                                     std::uint8_t(lz_size),
                                     std::uint8_t(lz_size >> 8),
                                     std::uint8_t(lz_size >> 16),
                                     std::uint8_t(lz_size >> 24),
                                     std::uint8_t(run_size),
                                     std::uint8_t(run_size >> 8),
                                     std::uint8_t(run_size >> 16),
                                     std::uint8_t(run_size >> 24),
                                     std::uint8_t(width),
                                     std::uint8_t(width >> 8),
                                     std::uint8_t(height),
                                     std::uint8_t(height >> 8)};
  bytes.insert(bytes.end(), lz.begin(), lz.end());
  return bytes;
}

}  // namespace tsumugi::testing

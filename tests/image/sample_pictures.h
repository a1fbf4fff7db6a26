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
  std::vector<std::uint8_t> bytes(16 + lz.size());
  auto put = [&](std::size_t at, std::uint32_t value, int size) {
    for (int k = 0; k < size; ++k) bytes[at + k] = std::uint8_t(value >> (8 * k));
  };
  bytes[2] = flags;
  bytes[3] = 3;
  put(4, static_cast<std::uint32_t>(lz.size()), 4);
  put(8, run_size, 4);
  put(12, static_cast<std::uint32_t>(width), 2);
  put(14, static_cast<std::uint32_t>(height), 2);
  for (std::size_t i = 0; i < lz.size(); ++i) bytes[16 + i] = lz[i];
  return bytes;
}

}  // namespace tsumugi::testing

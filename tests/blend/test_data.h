#pragma once
// Random test data that leans on the extremes 0 and 255.

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "image/picture.h"

namespace tsumugi::testing_data {

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, std::mt19937& rng) {
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) {
    const auto r = rng() % 8;
    b = r == 0 ? 0 : r == 1 ? 255 : static_cast<std::uint8_t>(rng());
  }
  return bytes;
}

// Masks as pictures have them: whole 8-byte groups clear or opaque, groups with one clear half,
// and soft edges between.
inline std::vector<std::uint8_t> RandomMask(std::size_t n, std::mt19937& rng) {
  std::vector<std::uint8_t> mask = RandomBytes(n, rng);
  for (std::size_t g = 0; g < n; g += 8) {
    const auto kind = rng() % 4;
    const std::size_t end = std::min(n, g + 8);
    if (kind == 0) std::fill(mask.begin() + g, mask.begin() + end, 0);
    if (kind == 1) std::fill(mask.begin() + g, mask.begin() + end, 255);
    if (kind == 3) {
      const std::size_t half = g + (rng() % 2) * 4;
      std::fill(mask.begin() + std::min(end, half), mask.begin() + std::min(end, half + 4), 0);
    }
  }
  return mask;
}

inline Picture RandomPicture(int width, int height, std::mt19937& rng) {
  Picture p(width, height);
  const std::vector<std::uint8_t> bytes = RandomBytes(p.pixels.size(), rng);
  p.pixels.assign(bytes.begin(), bytes.end());
  return p;
}

inline Picture Uniform(int width, int height, std::uint8_t value) {
  Picture p(width, height);
  std::fill(p.pixels.begin(), p.pixels.end(), value);
  return p;
}

}  // namespace tsumugi::testing_data

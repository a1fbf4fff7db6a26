/*
 * Doubles a picture in two passes: source rows are widened into the even rows of the target, then
 * the odd rows are averaged from the even rows around them. The closing row copies must come last,
 * because row 2h - 3 is averaged from the widened row 2h - 2 that they overwrite.
 */
#include "image/enlarge_twice.h"

#include <cstring>

namespace tsumugi {
namespace {

// Halving first drops both low bits: 3 and 5 give 1 + 2 = 3, and 255 with 255 gives 254.
std::uint8_t Mean(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a >> 1) + (b >> 1));
}

void MeanRow(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = Mean(a[i], b[i]);
}

void WidenRow(const std::uint8_t* src, int w, std::uint8_t* out) {
  for (int j = 0; j < w; ++j) {
    const std::uint8_t* p = src + 3 * j;
    std::uint8_t* even = out + 6 * j;
    std::memcpy(even, p, 3);
    if (j + 1 < w) {
      for (int c = 0; c < 3; ++c) even[3 + c] = Mean(p[c], p[3 + c]);
    } else {
      std::memcpy(even + 3, p, 3);
    }
  }
  if (w >= 2) {
    // For w = 4, column 5 replaces columns 6 and 7.
    const std::uint8_t* last = out + 3 * (2 * w - 3);
    std::memcpy(out + 3 * (2 * w - 2), last, 3);
    std::memcpy(out + 3 * (2 * w - 1), last, 3);
  }
}

}  // namespace

void EnlargeTwice(const Picture& small, Picture& large) {
  const int w = small.width;
  const int h = small.height;
  if (large.width != 2 * w || large.height != 2 * h) large = Picture(2 * w, 2 * h);
  if (small.empty()) return;
  const int bytes = large.stride;
  for (int r = 0; r < h; ++r) WidenRow(small.Row(r), w, large.Row(2 * r));
  if (h < 2) {
    std::memcpy(large.Row(1), large.Row(0), static_cast<std::size_t>(bytes));
    return;
  }
  for (int r = 0; r + 1 < h; ++r) {
    MeanRow(large.Row(2 * r), large.Row(2 * r + 2), large.Row(2 * r + 1), bytes);
  }
  std::memcpy(large.Row(2 * h - 2), large.Row(2 * h - 4), static_cast<std::size_t>(bytes));
  std::memcpy(large.Row(2 * h - 1), large.Row(2 * h - 3), static_cast<std::size_t>(bytes));
}

}  // namespace tsumugi

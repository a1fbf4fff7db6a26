#pragma once
// The one picture type: 24-bit BGR pixels, rows top-down, no padding between rows.

#include <cstdint>
#include <vector>

#include "image/pixel_allocator.h"

namespace tsumugi {

// Decoders refuse pictures with more pixels, so a damaged size field cannot demand gigabytes.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 26;

using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

struct Picture {
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row, width * 3
  PixelBytes pixels;

  Picture() = default;
  Picture(int w, int h)
      : width(w), height(h), stride(w * 3), pixels(static_cast<std::size_t>(w) * h * 3, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * stride; }
  const std::uint8_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * stride;
  }
};

// A rectangle in pixels; the operations on pictures clip it to the pictures they touch.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

}  // namespace tsumugi

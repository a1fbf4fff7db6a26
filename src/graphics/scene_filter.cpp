/*
 * Recolours or turns a whole picture in place, three bytes to a pixel. ApplyColourFilter picks the
 * rule; sepia and grey share ForEachPixel, which hands them the mean of the three channels. No
 * original is kept, so a repeated call works on the result of the last one.
 */
#include "graphics/scene_filter.h"

#include <algorithm>
#include <cstdint>

namespace tsumugi {
namespace {

// Level 8 turns 200 into 100 and 16 changes nothing. The cap of 4096 keeps the product within int
// and already takes a byte of 1 to 255.
void Darken(Picture& picture, int level) {
  // Levels above 16 brighten; they saturate rather than wrap.
  level = std::clamp(level, 0, 16 * 256);
  for (std::uint8_t& b : picture.pixels) {
    b = static_cast<std::uint8_t>(std::clamp((level * b) >> 4, 0, 255));
  }
}

template <typename PixelRule>
void ForEachPixel(Picture& picture, PixelRule rule) {
  const std::size_t bytes = picture.pixels.size() / 3 * 3;
  for (std::size_t i = 0; i < bytes; i += 3) {
    std::uint8_t* p = picture.pixels.data() + i;
    // The mean is taken before the rule overwrites the channels.
    rule(p, (p[0] + p[1] + p[2]) / 3);
  }
}

void Rotate(Picture& picture) {
  for (int y = 0; y < (picture.height + 1) / 2; ++y) {
    std::uint8_t* top = picture.Row(y);
    std::uint8_t* bottom = picture.Row(picture.height - 1 - y);
    // With an odd height the middle row is swapped with itself, so going over its full width would
    // undo the turn.
    const int pixels = top == bottom ? picture.width / 2 : picture.width;
    for (int x = 0; x < pixels; ++x) {
      std::swap_ranges(top + x * 3, top + x * 3 + 3, bottom + (picture.width - 1 - x) * 3);
    }
  }
}

}  // namespace

void ApplyColourFilter(Picture& picture, int filter, int level) {
  if (picture.empty()) return;
  switch (filter) {
    case kFilterDarken:
      Darken(picture, level);
      break;
    case kFilterSepia:
      // A mean of 200 becomes 50, 150, 200.
      ForEachPixel(picture, [](std::uint8_t* p, int g) {
        p[0] = static_cast<std::uint8_t>(g >> 2);
        p[1] = static_cast<std::uint8_t>((3 * g) >> 2);
        p[2] = static_cast<std::uint8_t>(g);
      });
      break;
    case kFilterGrey:
      ForEachPixel(picture, [](std::uint8_t* p, int g) {
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(g);
      });
      break;
    case kFilterRotate:
      Rotate(picture);
      break;
    default:
      break;
  }
}

}  // namespace tsumugi

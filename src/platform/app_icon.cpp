/*
 * Draws the icon by asking IconPixel for the colour of each position, where the first shape that
 * covers the point wins.
 */
#include "platform/app_icon.h"

namespace tsumugi {
namespace {

// A spool of indigo thread on a paper-coloured tile with rounded corners.
std::uint32_t IconPixel(int x, int y) {
  constexpr std::uint32_t kClear = 0x00000000;
  constexpr std::uint32_t kPaper = 0xFFF2EDE4;
  constexpr std::uint32_t kWood = 0xFF9C6B3F;
  constexpr std::uint32_t kIndigo = 0xFF33457D;
  constexpr std::uint32_t kThreadLight = 0xFF5B70AD;
  constexpr int kCorner = 6;
  // The distance into a corner zone is 0 in the middle, 6 at x = 0 and 1 at x = 5, mirrored on the
  // right from 1 at x = 26 to 6 at x = 31.
  const int cx = x < kCorner ? kCorner - x
                             : (x >= kAppIconSize - kCorner ? x - (kAppIconSize - kCorner - 1) : 0);
  const int cy = y < kCorner ? kCorner - y
                             : (y >= kAppIconSize - kCorner ? y - (kAppIconSize - kCorner - 1) : 0);
  // Both distances must be non-zero to exceed the radius: (0, 0) gives 72 > 36 and is clear, (2,
  // 2) gives 32 and stays paper.
  if (cx * cx + cy * cy > kCorner * kCorner) return kClear;
  if (y >= 5 && y <= 7 && x >= 7 && x <= 24) return kWood;    // the spool's top
  if (y >= 24 && y <= 26 && x >= 7 && x <= 24) return kWood;  // and its foot
  if (y > 7 && y < 24 && x >= 9 && x <= 22) return (y % 3 == 0) ? kThreadLight : kIndigo;
  return kPaper;
}

}  // namespace

std::vector<std::uint32_t> AppIconPixels() {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kAppIconSize) * kAppIconSize);
  for (int y = 0; y < kAppIconSize; ++y) {
    for (int x = 0; x < kAppIconSize; ++x)
      pixels[static_cast<std::size_t>(y * kAppIconSize + x)] = IconPixel(x, y);
  }
  return pixels;
}

}  // namespace tsumugi

#include "platform/window_icon.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace tsumugi {
namespace {

constexpr int kSize = 32;

// A spool of indigo thread on a paper-coloured tile with rounded corners.
std::uint32_t IconPixel(int x, int y) {
  constexpr std::uint32_t kClear = 0x00000000;
  constexpr std::uint32_t kPaper = 0xFFF2EDE4;
  constexpr std::uint32_t kWood = 0xFF9C6B3F;
  constexpr std::uint32_t kIndigo = 0xFF33457D;
  constexpr std::uint32_t kThreadLight = 0xFF5B70AD;
  constexpr int kCorner = 6;
  const int cx = x < kCorner ? kCorner - x : (x >= kSize - kCorner ? x - (kSize - kCorner - 1) : 0);
  const int cy = y < kCorner ? kCorner - y : (y >= kSize - kCorner ? y - (kSize - kCorner - 1) : 0);
  if (cx * cx + cy * cy > kCorner * kCorner) return kClear;
  if (y >= 5 && y <= 7 && x >= 7 && x <= 24) return kWood;    // the spool's top
  if (y >= 24 && y <= 26 && x >= 7 && x <= 24) return kWood;  // and its foot
  if (y > 7 && y < 24 && x >= 9 && x <= 22) return (y % 3 == 0) ? kThreadLight : kIndigo;
  return kPaper;
}

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x)
      pixels[static_cast<std::size_t>(y * kSize + x)] = IconPixel(x, y);
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace tsumugi

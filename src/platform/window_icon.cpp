/*
 * Wraps the generated pixels in an SDL surface just long enough to set the icon.
 */
#include "platform/window_icon.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/app_icon.h"

namespace tsumugi {

void SetWindowIcon(SDL_Window* window) {
  std::vector<std::uint32_t> pixels = AppIconPixels();
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), kAppIconSize, kAppIconSize, 32, kAppIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  // The surface borrows pixels, so it goes before the vector does.
  SDL_FreeSurface(icon);
}

}  // namespace tsumugi

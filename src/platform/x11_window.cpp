/*
 * Gets the X11 handles behind an SDL window.
 */
#include "platform/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace tsumugi {

std::optional<X11Window> FindX11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version to know the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return X11Window{info.info.x11.display, info.info.x11.window};
}

}  // namespace tsumugi

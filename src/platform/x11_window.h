#pragma once
// The X display and window under an SDL window, for the platform's own calls to X.

#include <optional>

struct SDL_Window;

namespace tsumugi {

struct X11Window {
  void* display = nullptr;   // Xlib's Display
  unsigned long window = 0;  // Xlib's Window
};

// Nothing under any other video driver.
std::optional<X11Window> FindX11Window(SDL_Window* window);

}  // namespace tsumugi

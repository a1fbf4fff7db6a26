#include "platform/x11_event_peek.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

namespace tsumugi {

X11EventPeek::X11EventPeek(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(info.info.x11.display);
}

bool X11EventPeek::Quiet() const { return fd_ >= 0 && !EventsWithin(0); }

bool X11EventPeek::EventsWithin(int ms) const {
  if (fd_ < 0) return true;
  auto* display = static_cast<Display*>(display_);
  // Events Xlib has read already wait in its queue; the rest wait on the socket.
  if (QLength(display) > 0) return true;
  // What waits to be sent would otherwise wait as long.
  if (ms > 0) XFlush(display);
  pollfd socket{fd_, POLLIN, 0};
  return poll(&socket, 1, ms) != 0;
}

}  // namespace tsumugi

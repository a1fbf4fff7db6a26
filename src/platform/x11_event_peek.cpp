#include "platform/x11_event_peek.h"

#include <X11/Xlib.h>
#include <poll.h>

#include "platform/x11_window.h"

namespace tsumugi {

X11EventPeek::X11EventPeek(SDL_Window* window) {
  const std::optional<X11Window> x = FindX11Window(window);
  if (!x) return;
  display_ = x->display;
  fd_ = ConnectionNumber(static_cast<Display*>(x->display));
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

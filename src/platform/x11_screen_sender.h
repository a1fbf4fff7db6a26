#pragma once
// The game screen's changed rectangles sent straight to the X window through shared memory.
// SDL's window update waits for the display to finish after every send; this waits only when
// the next frame would write where the display may still be reading, which a frame later it
// has long done.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/platform.h"

struct SDL_Window;
union SDL_Event;

namespace tsumugi {

class X11ScreenSender {
 public:
  // Null under other video drivers, on a display without shared memory (a remote one), or when
  // the window's pixels are not the 32-bit B, G, R, X bytes the screen converts to.
  static std::unique_ptr<X11ScreenSender> Open(SDL_Window* window, int width, int height);
  ~X11ScreenSender();
  X11ScreenSender(const X11ScreenSender&) = delete;
  X11ScreenSender& operator=(const X11ScreenSender&) = delete;

  // The screen's pixels, `Pitch()` bytes a row; waits until the display has read the last send.
  std::uint8_t* WritablePixels();
  const std::uint8_t* Pixels() const;
  int Pitch() const;
  // Sends `areas` of the screen to the window, whose pixel (x, y) shows the screen's top left.
  void Send(std::span<const ScreenRect> areas, int x, int y);
  // The display tells through an event that it has read a send; SDL hands the display's events
  // on as system events once they are enabled, which opening does.
  void NoteEvent(const SDL_Event& event);

 private:
  struct Connection;
  explicit X11ScreenSender(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> x_;
  bool in_flight_ = false;
  unsigned long last_send_serial_ = 0;  // the request number of the last send
};

}  // namespace tsumugi

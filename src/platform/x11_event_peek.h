#pragma once
// A cheap look at the X connection under an SDL window: whether any event waits on it, read
// from the socket or not. SDL's own pump reads the socket several times even when nothing came.

struct SDL_Window;

namespace tsumugi {

class X11EventPeek {
 public:
  // Under any other video driver the look always answers that events may wait.
  explicit X11EventPeek(SDL_Window* window);
  bool Quiet() const;
  // Whether the window is on X at all, so that waiting for its events can end a sleep.
  bool Watching() const { return fd_ >= 0; }
  // Whether events come within `ms`; true at once under another video driver.
  bool EventsWithin(int ms) const;

 private:
  void* display_ = nullptr;
  int fd_ = -1;
};

}  // namespace tsumugi

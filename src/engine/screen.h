#pragma once
// A screen: the story, a screen mode of its own or an overlay over them. The shell's routing
// hands it the events that pass the global guards (modal lock, effect loop, click guard and
// the like); a screen answers only the entry points it uses. The defaults do nothing, which is
// how a screen with no behaviour of its own holds the story back.

#include <cstdint>

#include "extras/replay.h"
#include "platform/platform.h"

namespace tsumugi {

class TForm1;

class Screen {
 public:
  virtual ~Screen() = default;

  // The screen mode switches to or from this screen.
  virtual void Enter(TForm1&) {}
  virtual void Leave(TForm1&) {}

  virtual void MouseDown(TForm1&, MouseButton, int /*x*/, int /*y*/) {}
  virtual void MouseMove(TForm1&, int /*x*/, int /*y*/) {}
  virtual void MouseUp(TForm1&, MouseButton, int /*x*/, int /*y*/) {}
  virtual void Wheel(TForm1&, int /*delta*/) {}
  // Key codes with Shift and Ctrl already exchanged by CS_SWAP; held modifiers do not repeat.
  virtual void KeyDown(TForm1&, int /*key_code*/) {}
  virtual void KeyUp(TForm1&, int /*key_code*/) {}
  virtual void KeyPress(TForm1&, char /*key*/) {}

  // One frame-loop pass that began at `t0` ms; false when the pass ends without its pacing.
  virtual bool FramePass(TForm1&, std::uint32_t /*t0*/) { return true; }
  // Whether the coming passes, until the timer ticks or input comes, would only draw the
  // story's random number of each pass; the frame loop then sleeps through them.
  virtual bool PassesIdle(const TForm1&) const { return false; }
  // One tick of the 55 ms timer.
  virtual void TimerTick(TForm1&) {}

  // A replay this screen started is asked to end (replay origin of the screen's mode).
  virtual void EndReplay(TForm1&, ReplayEnd) {}
};

}  // namespace tsumugi

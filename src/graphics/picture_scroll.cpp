// `@scroll`: a pan across a picture larger than the screen, one pixel a period.

#include <algorithm>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "graphics/effect_loop.h"
#include "graphics/picture_args.h"
#include "graphics/scene.h"
#include "graphics/screen_effects.h"
#include "graphics/transition.h"
#include "image/picture_copy.h"
#include "script/command_table.h"
#include "script/system_commands.h"

namespace tsumugi {
namespace {

// The way the window travels over the picture, so kUp starts at the bottom edge.
enum ScrollDirection : int { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// The window starts at (ox, oy) and moves by (sx, sy) in each of `length` steps.
struct ScrollPath {
  int ox = 0;
  int oy = 0;
  int sx = 0;
  int sy = 0;
  int length = 0;
};

// A picture smaller than the screen has no distance to travel.
ScrollPath PathFor(int direction, int width, int height) {
  // An 800x1000 picture has tall = 400: kUp starts at y 400 and reaches 0 after 400 steps.
  const int tall = std::max(0, height - kScreenHeight);
  const int wide = std::max(0, width - kScreenWidth);
  switch (direction) {
    case kUp:
      return {0, tall, 0, -1, tall};
    case kRight:
      return {0, 0, 1, 0, wide};
    case kDown:
      return {0, 0, 0, 1, tall};
    case kLeft:
      return {wide, 0, -1, 0, wide};
    default:
      // An unknown direction has length 0, so only the top-left window is shown.
      return {};
  }
}

// The screen-sized window of the picture at (x, y); what the picture lacks is black.
void CutWindow(const Picture& picture, int x, int y, Picture& out) {
  if (out.width != kScreenWidth || out.height != kScreenHeight) {
    out = Picture(kScreenWidth, kScreenHeight);
  }
  FillPicture(out, 0, 0, 0);
  CopyArea(picture, {x, y, kScreenWidth, kScreenHeight}, out, 0, 0);
}

}  // namespace

int CmdScroll(TForm1& f, char* args) {
  const ScrollArgs scroll = ScanScrollArgs(args);
  // Each way out below has to release this lock and notify again.
  f.guards.menu_lock = true;
  NotifyMenuStateChanged(f);
  Picture picture;
  if (!LoadScriptPicture(f, scroll.name, picture)) {
    f.guards.menu_lock = false;
    NotifyMenuStateChanged(f);
    return kYield;
  }
  SwitchScreenMode(f, kScreenScroll);
  const ScrollPath path = PathFor(scroll.direction, picture.width, picture.height);
  // The transition starts from the old display, so it is saved before CutWindow overwrites it.
  f.screens.saved_display = f.screens.display;
  CutWindow(picture, path.ox, path.oy, f.screens.display);
  RunTransition(f, scroll.transition);

  const int period = std::max(1, scroll.period);
  Picture window;
  BeginEffectLoop(f);
  RestartFrameClock(f);
  // t advances by what WaitFrameSlot returns, so positions can be skipped, and t == length is not
  // drawn in here.
  for (int t = 0; t < path.length;) {
    CutWindow(picture, path.ox + t * path.sx, path.oy + t * path.sy, window);
    ShowPicture(f, window);
    ProcessMessages(f);
    if (f.guards.abort_request != kAbortNone) break;
    t += WaitFrameSlot(f, period);
  }
  EndEffectLoop(f);
  SwitchScreenMode(f, kScreenStory);
  // Puts the window at its end position, which the loop does not reach, whether the pan ran out or
  // was aborted.
  CutWindow(picture, path.ox + path.length * path.sx, path.oy + path.length * path.sy,
            f.screens.display);
  ShowPicture(f, f.screens.display);
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
  AnswerEffectAbort(f);
  return kYield;
}

}  // namespace tsumugi

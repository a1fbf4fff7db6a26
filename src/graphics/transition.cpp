#include "graphics/transition.h"

#include "shell/form.h"
#include "shell/frame_loop.h"

namespace tsumugi {

// Every transition ends on the whole new picture; until the catalogue is drawn frame by
// frame, that end is shown at once.
void RunTransition(TForm1& f, int) {
  f.PB.pixels = f.screens.display.pixels;
  InvalidateScreen(f);
}

}  // namespace tsumugi

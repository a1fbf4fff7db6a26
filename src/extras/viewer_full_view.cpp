// The full view of a picture group: each left click shows the group's next seen picture; a
// picture taller than the screen scrolls up and down on alternate showings.

#include <algorithm>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "extras/viewer.h"
#include "graphics/scene.h"
#include "image/picture_copy.h"

namespace tsumugi {
namespace {

constexpr int kTallPicture = 700;
constexpr int kScrollStep = 20;
constexpr int kScrollPeriodMs = 30;

// The screen-sized window of the full-view picture from row `top` on, in the display buffer.
void ShowWindowAt(TForm1& f, int top) {
  Picture& window = f.screens.display;
  window = Picture(kScreenWidth, kScreenHeight);
  const Picture& picture = f.screens.background;
  CopyArea(picture, PixelRect{0, top, picture.width, kScreenHeight}, window, 0, 0);
  ShowPicture(f, window);
}

void Scroll(TForm1& f, int from, int to) {
  RestartFrameClock(f);
  for (int offset = from;;) {
    ShowWindowAt(f, offset);
    if (offset == to || f.closed) break;
    const int step = kScrollStep * WaitFrameSlot(f, kScrollPeriodMs);
    offset = from > to ? std::max(to, offset - step) : std::min(to, offset + step);
  }
}

}  // namespace

void ShowFullView(TForm1& f) {
  Viewer& v = f.viewer;
  const ViewerSlot& slot =
      v.slots[static_cast<std::size_t>(v.page)][static_cast<std::size_t>(v.full_slot)];
  const std::vector<std::string> names = PictureGroup(slot.value);
  const int k = static_cast<int>(names.size());
  // One pass over the group at most: a group with nothing seen shows nothing.
  int found = -1;
  for (int step = 0; step < k && found < 0; ++step) {
    if (v.group_index >= k) v.group_index = 0;
    if (f.vars.picture_seen.Test(slot.first_picture + v.group_index)) {
      found = v.group_index;
    } else {
      ++v.group_index;
    }
  }
  if (found < 0) {
    v.full_view = false;
    DrawViewerPage(f);
    return;
  }
  v.busy = true;
  const std::string& name = names[static_cast<std::size_t>(found)];
  v.full_picture = name;
  SetBackground(f, name);
  const int height = f.screens.background.height;
  if (height < kTallPicture) {
    ShowWindowAt(f, 0);
  } else {
    const int range = height - kScreenHeight;
    if (v.scroll_state == 0) {
      ShowWindowAt(f, range);
      v.scroll_state = 1;
    } else if (v.scroll_state == 1) {
      Scroll(f, range, 0);
      v.scroll_state = 2;
    } else {
      Scroll(f, 0, range);
      v.scroll_state = 1;
    }
  }
  ++v.group_index;
  v.busy = false;
}

}  // namespace tsumugi

// The animated mark that asks for a click at the end of a page or line.

#include <algorithm>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "text/message_window.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

// A shift as large as the width of unsigned is undefined, so a configured timing is held to 30 at
// most.
constexpr int kMaxTimingShift = 30;

// In novel mode the mark follows the text cursor's cell; otherwise it sits at a configured offset
// from the window's corner, summed in 64 bits before clamping.
ScreenPoint MarkPosition(const TForm1& f) {
  const LayoutConfig& c = f.config;
  if (IsNovelMode(f)) return CellPosition(f, f.text.saved.page.row, f.text.saved.page.column);
  return {ClampCoordinate(static_cast<long long>(f.text.x) + c.CLICK_WAIT_OFS_X),
          ClampCoordinate(static_cast<long long>(f.text.y) + c.CLICK_WAIT_OFS_Y)};
}

}  // namespace

// Each frame lasts 2^timing ticks. With timing 3 and 4 frames, ticks 7 gives 8 >> 3 = 1, so frame
// 1, and ticks 31 gives 32 >> 3 = 4, which wraps to frame 0.
int ClickWaitFrame(int ticks, int timing, int frame_count) {
  if (frame_count <= 0) return 0;
  const auto t = static_cast<unsigned>(ticks) + 1u;
  return static_cast<int>((t >> std::clamp(timing, 0, kMaxTimingShift)) %
                          static_cast<unsigned>(frame_count));
}

void AnimateClickWait(TForm1& f) {
  if (f.script.skip_mode != 0) return;
  const LayoutConfig& c = f.config;
  ClickWaitMark& m = f.text.mark;
  const int w = PictureExtent(c.CLICK_WAIT_SIZE_X, kScreenWidth);
  const int h = PictureExtent(c.CLICK_WAIT_SIZE_Y, kScreenHeight);
  if (c.CLICK_WAIT_PAT <= 0 || w == 0 || h == 0 || m.frames.empty()) return;
  // The old mark must go first: erasing relies on the position and work size of the last drawing,
  // which the lines below replace.
  if (m.visible) EraseClickWait(f);
  ++m.ticks;
  const int frame = ClickWaitFrame(m.ticks, c.CLICK_WAIT_TIMING, c.CLICK_WAIT_PAT);
  const ScreenPoint at = MarkPosition(f);
  if (m.work.width != w || m.work.height != h) m.work = Picture(w, h);
  // The mark is blended over a copy of the scene and never into the display buffer, so
  // EraseClickWait can bring the scene back from there.
  CopyPictureArea(f.screens.display, at.x, at.y, m.work, 0, 0, w, h);
  // The frame's columns that the picture has; a frame past its right edge is not drawn.
  const long long frame_x = static_cast<long long>(frame) * w;
  // With w = 32, a strip 100 wide leaves frame 3, starting at 96, only 4 columns.
  const long long columns = std::min<long long>(w, m.frames.width - frame_x);
  // Row r is used together with row h + r, so a full mark needs 2 * h rows.
  const int rows = std::min(h, m.frames.height - h);
  for (int r = 0; r < rows && columns > 0; ++r) {
    const std::size_t offset = static_cast<std::size_t>(frame_x) * 3;
    BlendMasked(m.work.Row(r), m.frames.Row(r) + offset, m.frames.Row(h + r) + offset,
                m.work.Row(r), static_cast<std::size_t>(columns) * 3, ZeroMaskGroups::kKeepBase);
  }
  PastePicture(m.work, f.PB, at.x, at.y);
  InvalidateScreen(f, PixelRect{at.x, at.y, w, h});
  m.visible = true;
  m.x = at.x;
  m.y = at.y;
}

void EraseClickWait(TForm1& f) {
  ClickWaitMark& m = f.text.mark;
  if (!m.visible) return;
  ShowDisplayArea(f, m.x, m.y, m.work.width, m.work.height);
  m.visible = false;
}

}  // namespace tsumugi

// Drawing the viewer's page: the page picture with its plates and percentage in the scene
// buffer, the highlighted look in the background buffer (a clean copy of it in the blend
// buffer) and the display buffer as what the screen shows.

#include <algorithm>
#include <string>

#include "core/game_screen.h"
#include "engine/form.h"
#include "extras/viewer.h"
#include "graphics/blend.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"

namespace tsumugi {
namespace {

constexpr int kPercentDigits = 3;

// A page picture of the screen's size, black where the view names none.
void LoadPagePicture(const TForm1& f, std::string_view name, Picture& picture) {
  picture = Picture(kScreenWidth, kScreenHeight);
  Picture loaded;
  if (!name.empty() && LoadPicture(f.archives, name, loaded)) {
    CopyArea(loaded, PixelRect{0, 0, loaded.width, loaded.height}, picture, 0, 0);
  }
}

// Digit d of the strip at (x, y): its rows d*h.. hold the colour left and the mask right. A
// row is drawn in whole groups of 8 bytes; what is left over at its end is not.
void DrawDigit(const Viewer& v, int d, int x, int y, Picture& page) {
  const int w = v.digit_w;
  const int h = v.digit_h;
  if (w <= 0 || h <= 0 || x < 0 || x + w > page.width) return;
  const std::size_t groups = static_cast<std::size_t>(w * 3) / 8 * 8;
  for (int r = 0; r < h; ++r) {
    const int ty = y + r;
    if (ty < 0 || ty >= page.height) continue;
    const std::uint8_t* colour = v.digits.Row(d * h + r);
    std::uint8_t* row = page.Row(ty) + x * 3;
    BlendMasked(row, colour, colour + w * 3, row, groups, ZeroMaskGroups::kKeepBase);
  }
}

void DrawPercentage(const Viewer& v, Picture& page) {
  const int x = v.view.percent_x;
  const int y = v.view.percent_y;
  const int w = v.digit_w;
  if (v.seen >= v.total) {
    DrawDigit(v, 1, x, y, page);
    DrawDigit(v, 0, x + w, y, page);
    DrawDigit(v, 0, x + 2 * w, y, page);
    return;
  }
  const int percent = v.seen * 100 / v.total;
  if (percent > 9) DrawDigit(v, percent / 10, x + w, y, page);
  DrawDigit(v, percent % 10, x + (kPercentDigits - 1) * w, y, page);
}

}  // namespace

void DrawViewerPage(TForm1& f) {
  Viewer& v = f.viewer;
  v.fade.fill(0);
  Picture& page = f.screens.scene;
  Picture& highlight = f.screens.background;
  const std::string pair = v.view.pages.empty()
                               ? std::string()
                               : v.view.pages[static_cast<std::size_t>(v.page)].picture_pair;
  LoadPagePicture(f, ValueField(pair, 0), page);
  LoadPagePicture(f, ValueField(pair, 1), highlight);
  f.screens.blend = highlight;
  auto& slots = v.slots[static_cast<std::size_t>(v.page)];
  if (v.view.kind == kViewMusicPlayer) {
    for (int n = 1; n < kPageSlots; ++n) slots[static_cast<std::size_t>(n)].state = kSlotPartly;
  } else {
    for (int n = 1; n < kPageSlots && n < kViewSlotPositions; ++n) {
      const int x = v.view.slot_x[static_cast<std::size_t>(n)];
      const int y = v.view.slot_y[static_cast<std::size_t>(n)];
      if (x == kNoSlotPosition) continue;
      const int state = slots[static_cast<std::size_t>(n)].state;
      if (state == kSlotLocked && !v.plate.empty()) BlendMaskedSideBySide(page, x, y, v.plate);
      if (state == kSlotPartly && !v.plate2.empty()) {
        BlendMaskedSideBySide(page, x, y, v.plate2);
        BlendMaskedSideBySide(highlight, x, y, v.plate2);
      }
    }
    if (v.view.kind == kViewPictures && !v.digits.empty()) DrawPercentage(v, page);
  }
  f.screens.display = page;
  ShowPicture(f, f.screens.display);
}

}  // namespace tsumugi

/*
 * Turns the layout configuration and the window's current place into sizes and screen positions,
 * and copies parts of the display buffer to PB. Row length and cell position both follow
 * IsNovelMode at the moment of the call, so results from before a mode change must not be mixed
 * with later ones.
 */
#include "text/window_geometry.h"

#include <algorithm>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "text/picture_area.h"

namespace tsumugi {

int PictureExtent(int value, int limit) { return std::clamp(value, 0, limit); }

int WindowWidth(const TForm1& f) { return PictureExtent(f.config.TXW_SIZE_X, kScreenWidth); }
int WindowHeight(const TForm1& f) { return PictureExtent(f.config.TXW_SIZE_Y, kScreenHeight); }

TextLayout LayoutOf(const TForm1& f) {
  const bool novel = IsNovelMode(f);
  return TextLayout{novel, novel ? f.config.MOJI_MAX2_X : f.config.MOJI_MAX_X};
}

ScreenPoint CellPosition(const TForm1& f, int row, int column) {
  const LayoutConfig& c = f.config;
  if (IsNovelMode(f)) {
    // The product is widened before it is clamped, so it cannot overflow an int. Columns count
    // bytes: column 2 at pitch 16 and offset 20 gives 52.
    return {ClampCoordinate(static_cast<long long>(column) * c.TX2_PITCH_X + c.TX2_OFS_X),
            ClampCoordinate(static_cast<long long>(row) * c.TX2_PITCH_Y + c.TX2_OFS_Y)};
  }
  return {ClampCoordinate(static_cast<long long>(column) * c.TX_PITCH_X + c.TX_OFS_X + f.text.x),
          ClampCoordinate(static_cast<long long>(row) * c.TX_PITCH_Y + c.TX_OFS_Y + f.text.y)};
}

int WindowYForIndex(const TForm1& f) {
  return f.vars.S[sys::kWindowPosition] != 0 ? f.config.TXW_OFS_Y2 : f.config.TXW_OFS_Y;
}

void ShowDisplayArea(TForm1& f, int x, int y, int w, int h) {
  CopyPictureArea(f.screens.display, x, y, f.PB, x, y, w, h);
  InvalidateScreen(f, PixelRect{x, y, w, h});
}

void ShowWholeDisplay(TForm1& f) { ShowDisplayArea(f, 0, 0, f.PB.width, f.PB.height); }

}  // namespace tsumugi

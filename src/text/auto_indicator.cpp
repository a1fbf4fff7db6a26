/*
 * Draws the auto-speed bar without rebuilding the window under it. KeepIndicatorBackground first
 * copies the pixels below the bar out of the window composite; DrawAutoIndicator then starts each
 * drawing from that copy, blends the bar and its marks over it and pastes the result into the
 * panel, the display or both. Until a background has been kept, drawing does nothing.
 */
#include "text/auto_indicator.h"

#include <algorithm>

#include "core/system_variables.h"
#include "engine/form.h"
#include "image/masked_draw.h"
#include "text/message_window.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

constexpr long long kMostMarks = 255;

enum IndicatorPlace : int { kNoIndicator = 0, kInPanel = 1, kBesideWindow = 2, kOnScreen = 3 };

// The indicator's top-left corner on the screen.
ScreenPoint IndicatorAt(const TForm1& f) {
  const LayoutConfig& c = f.config;
  if (c.SPD_TW == kOnScreen) return {c.SPD_OFS_X, c.SPD_OFS_Y};
  return {ClampCoordinate(static_cast<long long>(f.text.x) + c.SPD_OFS_X),
          ClampCoordinate(static_cast<long long>(f.text.y) + c.SPD_OFS_Y)};
}

bool Placed(const TForm1& f) {
  const int place = f.config.SPD_TW;
  return place >= kInPanel && place <= kOnScreen && !f.text.quick.autobar.empty();
}

}  // namespace

void KeepIndicatorBackground(TForm1& f) {
  if (!Placed(f)) return;
  QuickButtons& q = f.text.quick;
  const ScreenPoint at = IndicatorAt(f);
  // Half the width, because the picture holds its colour and its opacity side by side.
  q.indicator_background = Picture(q.autobar.width / 2, q.autobar.height);
  CopyPictureArea(f.text.panel.composite, at.x, at.y, q.indicator_background, 0, 0,
                  q.indicator_background.width, q.indicator_background.height);
}

void DrawAutoIndicator(TForm1& f, QuickButtonDraw kind) {
  const QuickButtons& q = f.text.quick;
  if (!Placed(f) || q.indicator_background.empty()) return;
  const LayoutConfig& c = f.config;
  Picture work = q.indicator_background;
  const int level = AutoSpeed(f);
  // At level 0 the plain background is pasted, which wipes an indicator drawn earlier.
  if (level != 0) {
    BlendMaskedSideBySide(work, 0, 0, q.autobar);
    // More marks than any indicator picture holds would only cost time.
    const long long marks = std::min(static_cast<long long>(c.SPD_MAX) - level, kMostMarks);
    // Both ends count: with SPD_MAX 5 and level 3, i runs from 0 to 2 and gives three marks. A
    // level above SPD_MAX gives none.
    for (int i = 0; i <= marks; ++i) {
      const long long step = static_cast<long long>(i) * c.SPD_DOT_SIZE;
      if (c.SPD_DIR != 0) {
        BlendMaskedSideBySide(work, ClampCoordinate(step + c.SPD_DOT_OFS_X), c.SPD_DOT_OFS_Y,
                              q.automark);
      } else {
        // Marks stack upwards here: SPD_MAX 5 and a dot size of 10 put the first at 50, the next
        // at 40, plus the offset.
        const long long bottom = static_cast<long long>(c.SPD_MAX) * c.SPD_DOT_SIZE;
        BlendMaskedSideBySide(work, c.SPD_DOT_OFS_X,
                              ClampCoordinate(bottom + c.SPD_DOT_OFS_Y - step), q.automark);
      }
    }
  }
  const ScreenPoint at = IndicatorAt(f);
  // The panel takes the bare offsets, as its own corner is the origin, while the display needs the
  // window position added.
  if (c.SPD_TW == kInPanel) PastePicture(work, f.text.panel.panel, c.SPD_OFS_X, c.SPD_OFS_Y);
  if (kind == QuickButtonDraw::kPanel) return;
  PastePicture(work, f.screens.display, at.x, at.y);
  if (kind == QuickButtonDraw::kUpdate) ShowDisplayArea(f, at.x, at.y, work.width, work.height);
}

}  // namespace tsumugi

#include "text/message_window.h"

#include <algorithm>
#include <vector>

#include "core/game_screen.h"
#include "core/shift_jis.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/screen_effects.h"
#include "text/backlog.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {

bool IsNovelMode(const TForm1& f) { return f.vars.S[sys::kNovelMode] != 0; }

void ClearPage(TForm1& f) { ClearTextPage(f.text.saved.page); }

namespace {

// Lays the part of the screen's `area` that `picture`, placed at (x, y), covers into the display
// and shows it.
void RestoreArea(TForm1& f, const Picture& picture, int x, int y, const PixelRect& area) {
  const long long x0 = std::max<long long>(area.x, x);
  const long long y0 = std::max<long long>(area.y, y);
  const long long x1 =
      std::min<long long>(area.x + area.width, static_cast<long long>(x) + picture.width);
  const long long y1 =
      std::min<long long>(area.y + area.height, static_cast<long long>(y) + picture.height);
  if (x1 <= x0 || y1 <= y0) return;
  const int w = static_cast<int>(x1 - x0);
  const int h = static_cast<int>(y1 - y0);
  CopyPictureArea(picture, static_cast<int>(x0 - x), static_cast<int>(y0 - y), f.screens.display,
                  static_cast<int>(x0), static_cast<int>(y0), w, h);
  ShowDisplayArea(f, static_cast<int>(x0), static_cast<int>(y0), w, h);
}

}  // namespace

void NewPage(TForm1& f) {
  TextWindow& t = f.text;
  EraseClickWait(f);
  // A mark lasts for the page it was shown on.
  RemoveMark(f);
  ClearTextPage(t.saved.page);
  t.speaker_colour = 0xFFFFFF;
  SelectTextColour(f, 0);
  if (IsNovelMode(f)) {
    t.window_state = 2;
    if (t.saved.shown) {
      PasteWindowPanel(f);
    } else {
      f.screens.saved_display = f.screens.display;
      t.saved.shown = true;
      PasteWindowPanel(f);
      if (f.script.skip_mode == 0) WindowFade(f, 1);
    }
    ShowWholeDisplay(f);
    return;
  }
  t.window_state = 1;
  if (!t.saved.shown) {
    t.saved.shown = true;
    PasteWindowPanel(f);
    ShowWholeDisplay(f);
    return;
  }
  // Only the window and the plate change: the panel and the plate's background cover the old
  // text and name. Outside what changed since the last page turn they are still in place.
  BuildWindowPanel(f);
  const int plate_x = ClampCoordinate(static_cast<long long>(t.x) + f.config.NP_OFS_X);
  const int plate_y = ClampCoordinate(static_cast<long long>(t.y) + f.config.NP_OFS_Y);
  const std::vector<PixelRect> changed = f.page_damage.Rects();
  for (const PixelRect& area : changed) RestoreArea(f, t.panel.panel, t.x, t.y, area);
  for (const PixelRect& area : changed) {
    RestoreArea(f, t.plate.background, plate_x, plate_y, area);
  }
  f.page_damage.Clear();
  t.saved.speaker.clear();
  PasteWindowIntoAnimationFrames(f);
}

void PutCharacter(TForm1& f, const char* bytes, int width) {
  // However the wait ended, typing goes on without the mark.
  EraseClickWait(f);
  if (!f.text.saved.shown) {
    // The window opens for this character: the colour and spacing that the line's tags set
    // before it still apply.
    const int colour = f.text.saved.page.colour_index;
    const bool wide = f.text.saved.page.wide;
    NewPage(f);
    SelectTextColour(f, colour);
    SetWideSpacing(f, wide);
  }
  const Placement placement =
      PlaceCharacter(f.text.saved.page, bytes, width, LayoutOf(f), f.script.novel_name);
  if (placement.broke_row) {
    BreakBacklogLine(f);
    f.vars.S[sys::kWrapped] = 1;
  }
  if (!placement.placed) return;
  if (!RenderGlyph(f, CharacterCode(bytes, width))) return;
  const ScreenPoint at = CellPosition(f, placement.row, placement.column);
  DrawGlyph(f, f.screens.display, at.x, at.y);
  BackgroundAnimation& a = f.bg_anim;
  for (int k = 0; k < a.active && k < static_cast<int>(a.frames.size()); ++k) {
    DrawGlyph(f, a.frames[static_cast<std::size_t>(k)].picture, at.x, at.y);
  }
  // The screen shows the animation's frame, not the display's scene, around the character.
  if (a.active != 0 && f.saved.screen_mode == kScreenStory &&
      static_cast<std::size_t>(a.current) < a.frames.size()) {
    ShowArea(f, a.frames[static_cast<std::size_t>(a.current)].picture,
             {at.x, at.y, kGlyphCellWidth, kGlyphCellHeight});
    return;
  }
  ShowDisplayArea(f, at.x, at.y, kGlyphCellWidth, kGlyphCellHeight);
}

void SelectTextColour(TForm1& f, int index) {
  f.text.saved.page.colour_index = index & 7;
  f.text.glyphs.colour = TextColourOf(f, index);
}

void SetWideSpacing(TForm1& f, bool on) { f.text.saved.page.wide = on; }

void MoveCursorDown(TForm1& f) { ++f.text.saved.page.row; }

void MoveCursorToNextRow(TForm1& f) {
  f.text.saved.page.column = 0;
  ++f.text.saved.page.row;
}

}  // namespace tsumugi

#pragma once
// The backlog view: the text the player has read, scrolled over the darkened scene, with a
// mark beside each voice that a click plays again.

#include <memory>
#include <string>
#include <vector>

#include "image/picture.h"
#include "platform/glyph_font.h"
#include "platform/platform.h"
#include "text/font_text.h"

namespace tsumugi {

class TForm1;

enum BacklogButton : int {
  kBacklogNoButton = 0,
  kBacklogUp = 1,
  kBacklogDown = 2,
  kBacklogThumb = 3
};

struct BacklogPictures {
  Picture bar;        // sys_bl_bar, colour beside opacity
  Picture thumb;      // sys_bl_cur, colour beside opacity
  Picture voice;      // sys_bl_VR1, colour over opacity
  Picture voice_lit;  // sys_bl_VR2
  Picture up;         // sys_bl_up1 and sys_bl_down1, colour beside opacity
  Picture down;
  Picture up_lit;  // sys_bl_up2 and sys_bl_down2
  Picture down_lit;
};

struct BacklogView {
  int offset = 0;  // entries between the newest completed one and the last row shown
  int travel = 0;  // how far the thumb moves; none is drawn or dragged unless above 0
  std::vector<std::string> row_voices;  // the voice of each visible row, empty for text
  int lit_button = kBacklogNoButton;
  int lit_row = -1;
  int held = kBacklogNoButton;
  int repeat = 0;  // passes the up or down button has been held
  Picture backdrop;
  BacklogPictures pictures;
  // Opened once: a font lookup takes longer than drawing a page.
  std::unique_ptr<GlyphFont> font;
  FontGlyphCache glyphs;
  int font_pixels = 0;
};

// Only while saving is allowed (system variable 28). The display is kept in the blend buffer.
void OpenBacklog(TForm1& f);
void CloseBacklog(TForm1& f);
void DrawBacklog(TForm1& f);

void BacklogMouseMove(TForm1& f, int x, int y);
// The right button closes; the left one scrolls, grabs the thumb or plays a row's voice.
void BacklogMouseDown(TForm1& f, MouseButton button, int x, int y);
void BacklogMouseUp(TForm1& f);
// Each frame-loop pass: a held button scrolls again 12 passes after the press, then every 5.
void BacklogRepeat(TForm1& f);
// Above 0 scrolls 4 entries back, otherwise 4 forward.
void BacklogWheel(TForm1& f, int delta);

}  // namespace tsumugi

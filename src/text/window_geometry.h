#pragma once
// Where the message window and its text lie on the screen, and showing parts of the display
// buffer on the game screen.

#include "text/text_page.h"

namespace tsumugi {

class TForm1;

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// A size from the layout as a picture size: 0 to the screen's size, so an odd value can
// neither ask for a huge picture nor a negative one.
int PictureExtent(int value, int limit);
int WindowWidth(const TForm1& f);
int WindowHeight(const TForm1& f);

// The row length and mode that place characters now.
TextLayout LayoutOf(const TForm1& f);

// The top-left corner of a grid cell's 32x36 glyph cell: in normal mode relative to the
// window, in novel mode on the screen.
ScreenPoint CellPosition(const TForm1& f, int row, int column);

// The window position's height for the index in system variable 79.
int WindowYForIndex(const TForm1& f);

// Copies an area (or all) of the display buffer to the game screen.
void ShowDisplayArea(TForm1& f, int x, int y, int w, int h);
void ShowWholeDisplay(TForm1& f);

}  // namespace tsumugi

#pragma once
// Drawing the map screen. Each step is drawn in two looks: the display buffer holds the normal
// look and the scene buffer the highlighted one, so a hover only copies a band between them.

#include "image/picture.h"

namespace tsumugi {

class TForm1;

// The whole screen of the current step, after every step change.
void DrawMapStep(TForm1& f);
// The map with `area` lit through its mask (0: none), while no list is shown.
void ShowHoveredArea(TForm1& f, int area);
// The list with row `row` (from 1; 0 none) in its highlighted look.
void ShowListRow(TForm1& f, int row);
// The confirmation with `button` in its highlighted look.
void ShowMapButton(TForm1& f, int button);
// The band of row `row` of the list on the screen.
PixelRect ListRowBand(const TForm1& f, int row);
// The rectangle of a confirmation button.
PixelRect MapButtonRect(int button);

}  // namespace tsumugi

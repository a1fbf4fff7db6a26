#pragma once
// Rectangle copies between the engine's pictures and onto the game screen.

#include "graphics/blend.h"
#include "image/picture.h"

namespace tsumugi {

class TForm1;

// Copies `area` of `from` to (dx, dy) of `to`, cut to both pictures.
void CopyArea(const Picture& from, PixelRect area, Picture& to, int dx, int dy);

// Copies `area` of `from` to the same place of the game screen and shows it.
void ShowArea(TForm1& f, const Picture& from, PixelRect area);

// Copies the whole of `from` (the game screen's size) to the game screen and shows it.
void ShowPicture(TForm1& f, const Picture& from);

}  // namespace tsumugi

#pragma once
// Screen mode 8, the recollection screen: the chapter and section tabs, the catalogue grid,
// the record slots with their names, dragging scenes into a slot, previews and replays.

#include <memory>

#include "engine/screen.h"

namespace tsumugi {

class TForm1;

std::unique_ptr<Screen> MakeRecollectionScreen();

// Loads the screen's pictures and opens its fonts.
void OpenRecollectionLooks(TForm1& f);

// Draws the whole screen into the display buffer and shows it.
void DrawRecollection(TForm1& f);

}  // namespace tsumugi

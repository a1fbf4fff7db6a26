#pragma once
// Presenting the game screen: what changed is shown at the next pump.

#include "image/picture.h"

namespace tsumugi {

class EngineCore;

// The game screen changed: show it at the next pump.
void InvalidateScreen(EngineCore& f);

// Copies `area` of `from` to the same place of the game screen and shows it.
void ShowArea(EngineCore& f, const Picture& from, PixelRect area);

// Copies the whole of `from` (the game screen's size) to the game screen and shows it.
void ShowPicture(EngineCore& f, const Picture& from);

}  // namespace tsumugi

#pragma once
// Presenting the game screen: what changed is shown at the next pump, and only that.

#include "image/picture.h"

namespace tsumugi {

class EngineCore;

// The whole game screen changed: show it at the next pump.
void InvalidateScreen(EngineCore& f);
// `area` of the game screen changed (clipped to it): show it at the next pump.
void InvalidateScreen(EngineCore& f, PixelRect area);

// Something may have been drawn anywhere off-screen without being shown yet: the message
// window's next page turn lays its whole area in again instead of only what changed.
void MarkDisplayChanged(EngineCore& f);

// Shows what changed since the last present now, if anything did.
void PresentChangedScreen(EngineCore& f);

// Copies `area` of `from` to the same place of the game screen and shows it.
void ShowArea(EngineCore& f, const Picture& from, PixelRect area);

// Copies the whole of `from` (the game screen's size) to the game screen and shows it.
void ShowPicture(EngineCore& f, const Picture& from);

}  // namespace tsumugi

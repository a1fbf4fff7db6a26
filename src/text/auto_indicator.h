#pragma once
// The auto-speed indicator (SPD_TW): a bar with one mark per level from the auto level up to
// SPD_MAX while auto mode is on, inside the window panel or on the screen.

#include "text/quick_buttons.h"

namespace tsumugi {

class TForm1;

// Keeps what lies under the indicator, from the window composite just built.
void KeepIndicatorBackground(TForm1& f);
void DrawAutoIndicator(TForm1& f, QuickButtonDraw kind);

}  // namespace tsumugi

#pragma once
// Opening the save/load dialog over the running game, and doing what the player chose in it.

#include "save/slot_dialog.h"

namespace tsumugi {

class TForm1;

// Holds the runner while the dialog is shown, then saves to or loads from the chosen slot
// (quietly: the dialog was the answer).
void OpenSaveLoadDialog(TForm1& f, SlotDirection direction);

// As the menus, the strip and the keys open it: after the system sound "SSE05" for saving or
// "SSE06" for loading.
void OpenSaveLoadDialogWithSound(TForm1& f, SlotDirection direction);

}  // namespace tsumugi

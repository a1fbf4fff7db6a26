#pragma once
// Input routing: the global guards in front of the screens, and which screen or overlay gets
// each mouse, wheel and key event.

#include "platform/platform.h"

namespace tsumugi {

class TForm1;

void PBMouseDown(TForm1& f, MouseButton button, int x, int y);
void PBMouseMove(TForm1& f, int x, int y);
void PBMouseUp(TForm1& f, MouseButton button, int x, int y);
void FormMouseWheel(TForm1& f, int delta);
void FormKeyPress(TForm1& f, char key);
void FormKeyDown(TForm1& f, int key_code);
void FormKeyUp(TForm1& f, int key_code);

// Shift and Ctrl exchanged when CS_SWAP is 1.
int SwappedModifier(int key_code, int cs_swap);

}  // namespace tsumugi

#pragma once
// `@select`, `@clickmap` and `@switch`, and the handlers that drive a waiting choice: the
// pointer's hover, the click that chooses and the timer's tick of a timed choice.

#include <optional>

#include "platform/platform.h"

namespace tsumugi {

class TForm1;

int CmdSelect(TForm1& f, char* args);
int CmdClickmap(TForm1& f, char* args);
int CmdSwitch(TForm1& f, char* args);

void ChoiceHover(TForm1& f, int x, int y);
void ChoiceClick(TForm1& f, MouseButton button);
void ChoiceTick(TForm1& f);

// The normal-mode plate of entry `index` (1-based) on the screen.
struct PlatePosition {
  int left = 0;
  int top = 0;
};
PlatePosition SelectPlate(const TForm1& f, int index);

// A game-screen point whose click picks entry `index` (1-based) of the waiting select or click
// map, when the pointer can reach it there.
std::optional<PlatePosition> ChoiceEntryPoint(const TForm1& f, int index);

// A waiting normal-mode select gives the screen back as it was before the plates.
void DropWaitingSelect(TForm1& f);

}  // namespace tsumugi

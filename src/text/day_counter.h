#pragma once
// The day counter: a small picture of the day (`day%02d` with S110) in the top-left corner of
// the story screen while S4 asks for it.

namespace tsumugi {

class TForm1;

// Draws it into the display buffer when the window panel is pasted: on the story screen only,
// outside novel mode and outside a replayed scene.
void DrawDayCounter(TForm1& f);

}  // namespace tsumugi

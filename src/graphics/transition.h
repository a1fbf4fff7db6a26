#pragma once
// Showing the display buffer on the game screen through a numbered transition, the fades built
// on the same runner, and the wait of fixed-interval effect frames.

#include <cstdint>

namespace tsumugi {

class TForm1;

// Moves the game screen from the saved display to the display buffer with transition
// `number` (negative: 1; 0: nothing; 1..22 the catalogue; 128 and up a fade of that many ms).
// Fast graphics (GMode) and skip mode make it a cut. A click or close request ends it on the
// new picture; catalogue entries 5..22 then set S019. S016 applies to this transition only.
// Returns when the last frame is on the screen.
void RunTransition(TForm1& f, int number);

// Fades from the saved display to the display: weights 0, step, 2 step ... below 257, one
// per period; a click or close request ends it on the new picture.
void CrossFade(TForm1& f, int step, int period_ms);

// The fade that ends the sepia effects; it sets no flags and cannot be cut short.
void ShortFade(TForm1& f);

// Sleeps until platform time `tick` (when it lies ahead), then processes messages.
void WaitUntil(TForm1& f, std::uint32_t tick);

}  // namespace tsumugi

#pragma once
// The speaker's name plate, drawn again by the page redraw.

#include <string_view>

namespace tsumugi {

class TForm1;

// Draws `name` on the plate over its background and shows the plate; the text colour becomes
// the speaker's.
void DrawNamePlate(TForm1& f, std::string_view name);

}  // namespace tsumugi

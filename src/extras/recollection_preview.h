#pragma once
// The preview of a scene on the recollection screen: its backgrounds and standing pictures
// shown one after another, faintly over the screen, until they run out or a click stops them.

namespace tsumugi {

class TForm1;

void PreviewScene(TForm1& f, int number);

}  // namespace tsumugi

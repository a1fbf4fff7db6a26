#pragma once
// Start-up: the gallery's picture list from VIEW_1 and the scene list from VIEW_2 of `view`.

namespace tsumugi {

class TForm1;

void BuildUnlockLists(TForm1& f);

}  // namespace tsumugi

#pragma once
// `@anim` and `@animq`: JPEG frame animations from the animation archives, blocking the script
// until they end.

namespace tsumugi {

class TForm1;

// Both commands share the word "anim"; the handler reads the line itself to tell them apart.
int CmdAnim(TForm1& f, char* args);

}  // namespace tsumugi

#pragma once
// `@efxanim`: a numbered series of masked full-screen pictures laid over the screen once.

namespace tsumugi {

class TForm1;

int CmdEfxanim(TForm1& f, char* args);

}  // namespace tsumugi

#pragma once
// Screen flashes and other program-level commands: `@special`, `@web`, `@load`, `@save`,
// `@exitgame`, `@movie`, and the quit question after an effect cut short by a close request.

#include <cstdint>

namespace tsumugi {

class TForm1;
struct Picture;

int CmdSpecial(TForm1& f, char* args);
int CmdWeb(TForm1& f, char* args);
int CmdLoad(TForm1& f, char* args);
int CmdSave(TForm1& f, char* args);
int CmdExitgame(TForm1& f, char* args);

// After a picture command's transition: a close request during it asks "ゲームを終了しますか？"
// (OK sets the exit request); a click or a close request makes the command yield (1), else 0.
// The abort request is cleared.
int AnswerEffectAbort(TForm1& f);

// Turns a picture sepia in place: grey g = (b + g + r) / 3, then blue g/4, green 3g/4, red g.
void ApplySepia(Picture& picture);

// Percentage of the 228 scene flags that count towards completion.
int CompletionPercentage(const TForm1& f);

}  // namespace tsumugi

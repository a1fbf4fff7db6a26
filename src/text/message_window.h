#pragma once
// The message window's state and the operations the runner types through.

#include <string>

#include "text/text_page.h"

namespace tsumugi {

class TForm1;

struct TextWindow {
  TextPage page;
  bool shown = false;
  int window_state = 0;  // 0 closed, 1 normal, 2 novel
  std::string speaker;   // Shift-JIS
  int speaker_colour = 0xFFFFFF;
};

// True in novel mode (system variable 160).
bool IsNovelMode(const TForm1& f);

void NewPage(TForm1& f);
void ClearPage(TForm1& f);
void PutCharacter(TForm1& f, const char* bytes, int width);
void ShowSpeakerName(TForm1& f, const std::string& name);
void SelectTextColour(TForm1& f, int index);
void SetWideSpacing(TForm1& f, bool on);
void DrawRuby(TForm1& f, const std::string& text);
// A blank script line: the cursor moves one row down.
void MoveCursorDown(TForm1& f);
// The end of a text line: column 0 of the next row.
void MoveCursorToNextRow(TForm1& f);
void EraseClickWait(TForm1& f);
// Rebuilds the display buffer from the scene with the window over it.
void RecomposeScreen(TForm1& f);
void AnimateClickWait(TForm1& f);

}  // namespace tsumugi

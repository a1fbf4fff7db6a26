#pragma once
// The yes/no questions drawn over the game, the notification banner, the return to the title
// and applying settings that changed in the settings screens.

#include <string_view>

#include "platform/platform.h"

namespace tsumugi {

class TForm1;

// What "yes" carries out: the question state while the question is shown.
enum QuestionAction : int {
  kQuestionNone = 0,
  kQuestionQuickLoad = 1,
  kQuestionEndReplay = 2,
  kQuestionReturnToTitle = 3,
};

// Shows a question (UTF-8) and returns at once; the next click answers it.
void AskQuestion(TForm1& f, std::string_view text_utf8, int action);
void QuestionHover(TForm1& f, int x, int y);
// Every click answers: only a left click on "はい" is yes.
void QuestionClick(TForm1& f, MouseButton button);

// A blocking notification band (UTF-8 text) that fades in, stays `ms` and fades out.
void ShowBanner(TForm1& f, std::string_view text_utf8, int ms);

void ReturnToTitle(TForm1& f);

// After the settings screens closed: the text look (when it changed), the text speed and the
// screen mode from the settings.
void ApplyChangedSettings(TForm1& f, bool text_look_changed);

// Puts the window into the full-screen state `wanted` (an SMode) unless it is there, and
// stores the state reached: 0 when full screen could not be set.
void SwitchToScreenMode(TForm1& f, int wanted);

}  // namespace tsumugi

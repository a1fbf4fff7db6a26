/*
 * Passes mouse presses and moves to QuestionClick and QuestionHover while a question is shown, and
 * keeps no state of its own.
 */
#include "shell/question_overlay.h"

#include "shell/questions.h"

namespace tsumugi {
namespace {

class QuestionOverlay final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton button, int, int) override { QuestionClick(f, button); }
  void MouseMove(TForm1& f, int x, int y) override { QuestionHover(f, x, y); }
};

}  // namespace

std::unique_ptr<Screen> MakeQuestionOverlay() { return std::make_unique<QuestionOverlay>(); }

}  // namespace tsumugi

/*
 * Hands the mouse, wheel and key events of the overlay to the backlog view's functions, which keep
 * all their state in the form, so the screen object itself holds none.
 */
#include "text/backlog_screen.h"

#include "text/backlog_view.h"

namespace tsumugi {
namespace {

constexpr char kBackspace = '\b';

class BacklogScreen final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton button, int x, int y) override {
    BacklogMouseDown(f, button, x, y);
  }
  void MouseMove(TForm1& f, int x, int y) override { BacklogMouseMove(f, x, y); }
  void MouseUp(TForm1& f, MouseButton, int, int) override { BacklogMouseUp(f); }
  void Wheel(TForm1& f, int delta) override { BacklogWheel(f, delta); }
  void KeyPress(TForm1& f, char key) override {
    if (key == kBackspace) CloseBacklog(f);
  }
  bool FramePass(TForm1& f, std::uint32_t) override {
    // Called on each pass; BacklogRepeat itself returns at once unless the up or down button is
    // held.
    BacklogRepeat(f);
    return true;
  }
};

}  // namespace

std::unique_ptr<Screen> MakeBacklogScreen() { return std::make_unique<BacklogScreen>(); }

}  // namespace tsumugi

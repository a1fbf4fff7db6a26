/*
 * Pressing any mouse button, or W in either case, calls RestoreWindow; other characters are
 * ignored, and the class adds no state of its own.
 */
#include "text/hidden_window_screen.h"

#include "text/message_window.h"

namespace tsumugi {
namespace {

class HiddenWindowScreen final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton, int, int) override { RestoreWindow(f); }
  void KeyPress(TForm1& f, char key) override {
    if (key == 'W' || key == 'w') RestoreWindow(f);
  }
};

}  // namespace

std::unique_ptr<Screen> MakeHiddenWindowScreen() { return std::make_unique<HiddenWindowScreen>(); }

}  // namespace tsumugi

/*
 * Turns mouse and key input during the scene rewind into steps of one page, older or newer, or
 * into the return to the live page. The class keeps no state: mouse moves update the hovered quick
 * button, and a left click reads it to choose the direction.
 */
#include "text/rewind_screen.h"

#include "engine/form.h"
#include "graphics/background_animation.h"
#include "text/quick_buttons.h"
#include "text/scene_rewind.h"

namespace tsumugi {
namespace {

constexpr int kOlder = 1;
constexpr int kNewer = -1;

class RewindScreen final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton button, int, int) override {
    if (button == MouseButton::kRight) {
      EndSceneRewind(f);
    } else if (button == MouseButton::kLeft) {
      // The quick buttons' click in the rewind: the voice button steps back, the rest forward.
      StepSceneRewind(f, f.text.quick.hovered == kQuickVoice ? kOlder : kNewer);
    }
  }
  void MouseMove(TForm1& f, int x, int y) override { HoverQuickButtons(f, x, y); }
  // Only the sign of `delta` counts, so one event moves one page however large it is: -240 steps
  // once to a newer page.
  void Wheel(TForm1& f, int delta) override { StepSceneRewind(f, delta < 0 ? kNewer : kOlder); }
  void KeyDown(TForm1& f, int key_code) override {
    if (f.choice.kind != 0 || BackgroundAnimationRuns(f)) return;
    if (key_code == key::kLeft) StepSceneRewind(f, kOlder);
    if (key_code == key::kRight) StepSceneRewind(f, kNewer);
  }
};

}  // namespace

std::unique_ptr<Screen> MakeRewindScreen() { return std::make_unique<RewindScreen>(); }

}  // namespace tsumugi

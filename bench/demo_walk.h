#pragma once
// The demo game played from its title through the whole story and out by the title's "おわる",
// as a player clicks through it: choices are picked by their captions where the engine says
// their entries are, pages and lines are clicked on, the village map is answered by its places,
// and a step that the game never reaches ends the walk with what the game does instead.

#include <algorithm>
#include <string>
#include <vector>

#include "core/core_saved.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "script/script_saved.h"

namespace tsumugi {

struct DemoWalkStep {
  std::string choose;  // the caption of a choice's entry; empty: a click on the village map
  int x = 0;           // the map's click, after `after_ms` of the map shown or the last click
  int y = 0;
  double after_ms = 0;
};

// The choices of the story and the errand's two stops, as the headless scenario plays them.
inline const std::vector<DemoWalkStep>& DemoWalkSteps() {
  static const std::vector<DemoWalkStep> steps = {
      {"はじめから"},
      {"赤い糸"},
      {"窓"},
      {"機"},
      // The market, its first row, the river bank, its first row, and OK.
      {{}, 600, 170, 1000},
      {{}, 500, 310, 600},
      {{}, 200, 230, 900},
      {{}, 150, 330, 600},
      {{}, 330, 398, 900},
      // Back at the title: leaving asks first, and the platform answers.
      {"おわる"}};
  return steps;
}

class DemoWalk {
 public:
  // A step the game has not let happen for this long has stalled (the staff roll is the
  // longest stretch without a step).
  static constexpr double kStepTimeoutMs = 60000;

  explicit DemoWalk(TForm1& f) : f_(f) {}

  // One pass of the main loop at `now_ms`: clicks what waits for a click. False once the walk
  // has ended, finished or stalled.
  bool Step(double now_ms) {
    if (f_.closed) {
      if (next_ < DemoWalkSteps().size()) failure_ = "the game closed before the walk's end";
      return false;
    }
    if (next_ == DemoWalkSteps().size()) {
      if (now_ms - step_start_ms_ <= kStepTimeoutMs) return true;
      failure_ = "the game did not close after its \"おわる\"";
      return false;
    }
    if (step_start_ms_ < 0) step_start_ms_ = now_ms;
    const DemoWalkStep& step = DemoWalkSteps()[next_];
    std::string pending = step.choose.empty() ? ClickMap(step, now_ms) : Choose(step);
    if (pending.empty()) {
      ++next_;
      step_start_ms_ = now_ms;
      last_click_ms_ = now_ms;
      return true;
    }
    PlayOn(now_ms);
    if (now_ms - step_start_ms_ <= kStepTimeoutMs) return true;
    failure_ = "step " + std::to_string(next_ + 1) + " (" + Name(step) + ") never came: " + pending;
    return false;
  }

  bool Finished() const { return next_ == DemoWalkSteps().size() && f_.closed; }
  const std::string& Failure() const { return failure_; }

 private:
  // The story's pages and lines are clicked on a little after they stop, as a reader does.
  static constexpr double kReadingMs = 300;
  static constexpr int kPageX = 400;
  static constexpr int kPageY = 300;

  static std::string Name(const DemoWalkStep& step) {
    if (!step.choose.empty()) return "choose " + step.choose;
    return "map click " + std::to_string(step.x) + "," + std::to_string(step.y);
  }

  void Click(int x, int y) {
    f_.OnMouseMove(x, y);
    f_.OnMouseDown(MouseButton::kLeft, x, y);
    f_.OnMouseUp(MouseButton::kLeft, x, y);
  }

  // Empty once chosen; else what the game does instead.
  std::string Choose(const DemoWalkStep& step) {
    ScenarioStep choose{ScenarioStep::Kind::kChoose, step.choose, {}};
    const ScenarioVerdict verdict = f_.OnScenarioStep(choose);
    if (verdict.status != ScenarioVerdict::Status::kDone) return verdict.reason;
    Click(verdict.x, verdict.y);
    return {};
  }

  std::string ClickMap(const DemoWalkStep& step, double now_ms) {
    if (f_.saved.screen_mode != kScreenMap) {
      map_shown_ms_ = -1;
      return "the village map is not shown; the game is in script " +
             SjisToUtf8(f_.script.saved.current_script_name);
    }
    if (map_shown_ms_ < 0) map_shown_ms_ = now_ms;
    if (now_ms - std::max(map_shown_ms_, last_click_ms_) < step.after_ms) return "waiting";
    Click(step.x, step.y);
    return {};
  }

  void PlayOn(double now_ms) {
    const int wait = f_.script.saved.wait_state;
    if (f_.saved.screen_mode != kScreenStory || (!IsPageWait(wait) && wait != kWaitLine)) {
      waiting_since_ms_ = -1;
      return;
    }
    if (waiting_since_ms_ < 0) waiting_since_ms_ = now_ms;
    if (now_ms - waiting_since_ms_ < kReadingMs) return;
    Click(kPageX, kPageY);
    waiting_since_ms_ = -1;
  }

  TForm1& f_;
  std::size_t next_ = 0;
  double step_start_ms_ = -1;
  double last_click_ms_ = -1;
  double map_shown_ms_ = -1;
  double waiting_since_ms_ = -1;
  std::string failure_;
};

}  // namespace tsumugi

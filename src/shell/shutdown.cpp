#include "shell/shutdown.h"

#include "engine/form.h"
#include "platform/encoding.h"

namespace tsumugi {

bool FormCloseQuery(TForm1& f) {
  EngineState& s = f.state;
  if (s.exit_request) return true;
  if (s.effect_loop) {
    // The command running the loop asks once its effect has finished.
    s.abort_request = kAbortClose;
    return false;
  }
  if (s.modal_lock) return false;
  const bool was_enabled = s.runner_enabled;
  s.runner_enabled = false;
  const MessageBoxResult answer = f.platform.ShowMessageBox(
      "ゲームを終了しますか？", SjisToUtf8(f.config.TITLE), MessageBoxKind::kOkCancel);
  s.runner_enabled = was_enabled;
  if (answer != MessageBoxResult::kOk) return false;
  s.abort_request = kAbortClick;
  return true;
}

void FormDestroy(TForm1& f) {
  if (f.state.display_mode_changed) {
    f.platform.SetDisplayMode(DisplayMode::kWindow);
    f.state.display_mode_changed = false;
  }
}

void CloseMainWindow(TForm1& f) {
  if (f.closed || !FormCloseQuery(f)) return;
  FormDestroy(f);
  f.closed = true;
}

}  // namespace tsumugi

#include "shell/shutdown.h"

#include "engine/form.h"
#include "extras/staff_roll.h"
#include "platform/encoding.h"
#include "save/persistent_data.h"

namespace tsumugi {

bool FormCloseQuery(TForm1& f) {
  if (f.exit_request) return true;
  if (f.guards.effect_loop) {
    // The command running the loop asks once its effect has finished.
    f.guards.abort_request = kAbortClose;
    return false;
  }
  if (f.guards.modal_lock) return false;
  const bool was_enabled = f.script.saved.runner_enabled;
  f.script.saved.runner_enabled = false;
  PauseRolls(f);
  const MessageBoxResult answer = f.platform.ShowMessageBox(
      "ゲームを終了しますか？", SjisToUtf8(f.config.TITLE), MessageBoxKind::kOkCancel);
  const bool closing = answer == MessageBoxResult::kOk;
  // A cancelled question gives a paused roll back its loop; a close ends every roll's loop.
  ResumeRolls(f, closing);
  f.script.saved.runner_enabled = was_enabled;
  if (!closing) return false;
  f.guards.abort_request = kAbortClick;
  return true;
}

void FormDestroy(TForm1& f) {
  ShutDownPersistentData(f);
  if (f.ui.display_mode_changed) {
    f.platform.SetDisplayMode(DisplayMode::kWindow);
    f.ui.display_mode_changed = false;
  }
}

void CloseMainWindow(TForm1& f) {
  if (f.closed || !FormCloseQuery(f)) return;
  FormDestroy(f);
  f.closed = true;
}

}  // namespace tsumugi

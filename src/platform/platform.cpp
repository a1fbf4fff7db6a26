/*
 * Runs dialogs, message boxes and the folder chooser on top of the window work a concrete platform
 * supplies, and logs them. Opening a dialog adds a log record and an open-set entry pairing the
 * model with that record's index. LogDialog finds the entry, rewrites the record and drops the
 * entry once the model has closed.
 */
#include "platform/platform.h"

#include <algorithm>
#include <iostream>

#include "platform/folder_chooser.h"
#include "platform/message_box_dialog.h"

namespace tsumugi {

int Platform::RunModalDialog(DialogModel& model) {
  model.Reopen();
  dialog_log_.push_back(RecordDialog(model, true));
  // The index stays right when a dialog opened meanwhile makes the log grow; a pointer into the
  // vector might not.
  open_dialogs_.emplace_back(&model, dialog_log_.size() - 1);
  ShowModalDialog(model);
  LogDialog(model);
  return model.Result().value_or(kDialogCancelled);
}

void Platform::OpenToolWindow(DialogModel& model) {
  if (std::any_of(open_dialogs_.begin(), open_dialogs_.end(),
                  [&](const auto& entry) { return entry.first == &model; })) {
    return;  // already shown
  }
  model.Reopen();
  dialog_log_.push_back(RecordDialog(model, false));
  open_dialogs_.emplace_back(&model, dialog_log_.size() - 1);
  ShowToolWindow(model);
}

void Platform::CloseToolWindow(DialogModel& model) {
  HideToolWindow(model);
  model.Close(kDialogCancelled);
  LogDialog(model);
}

void Platform::LogDialog(const DialogModel& model) {
  const auto open = std::find_if(open_dialogs_.begin(), open_dialogs_.end(),
                                 [&](const auto& entry) { return entry.first == &model; });
  // A model whose closing was already logged has no entry, so its finished record is left alone.
  if (open == open_dialogs_.end()) return;
  DialogRecord& record = dialog_log_[open->second];
  // Whether the dialog was modal is known only from opening it, so the old record's flag is
  // carried over.
  record = RecordDialog(model, record.modal);
  if (!model.IsOpen()) open_dialogs_.erase(open);
}

MessageBoxResult Platform::ShowMessageBox(const std::string& text_utf8,
                                          const std::string& caption_utf8, MessageBoxKind kind) {
  // A player who started the game from a terminal sees the error there too.
  if (kind == MessageBoxKind::kError) std::cerr << caption_utf8 << ": " << text_utf8 << "\n";
  DialogModel box = MakeMessageBox(text_utf8, caption_utf8, kind);
  return MessageBoxAnswer(RunModalDialog(box), kind);
}

void Platform::ToggleFullScreen(EventSink& sink) {
  const DisplayMode wanted = CurrentDisplayMode() == DisplayMode::kWindow ? DisplayMode::kBorderless
                                                                          : DisplayMode::kWindow;
  // The sink hears the mode actually reached, which may differ from the one wanted.
  sink.OnDisplayModeChanged(SetDisplayMode(wanted));
}

std::optional<std::string> Platform::ChooseFolder(const std::string& start_dir) {
  FolderChooser chooser(start_dir);
  RunModalDialog(chooser.Model());
  return chooser.Chosen();
}

}  // namespace tsumugi

#pragma once
// The edit-log dialog "保存": the categories of the change and a note make the log entry that a
// save writes into the script's history block and the folder's `_EDITLOG.TXT`.

#include <functional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/dialog_model.h"

namespace tsumugi {

class EditLogDialog {
 public:
  // `now` gives the time each rebuilt entry carries; `check` says why the finished text
  // cannot be saved (empty when it can).
  EditLogDialog(const std::vector<std::string>& lines, int categories, int last_line,
                std::string user, std::function<DateTime()> now,
                std::function<std::string(const std::vector<std::string>&)> check);
  EditLogDialog(const EditLogDialog&) = delete;  // the dialog's callbacks point here
  EditLogDialog& operator=(const EditLogDialog&) = delete;

  DialogModel& Model() { return model_; }
  // The entry as the dialog shows it now.
  const std::string& Entry() const { return entry_; }
  // The script's lines with the new history block.
  std::vector<std::string> Result() const;

 private:
  void Rebuild();
  int Categories() const;

  DialogModel model_;
  const std::vector<std::string>& lines_;
  int last_line_;
  std::string user_;
  std::function<DateTime()> now_;
  std::vector<std::string> older_;  // the history block's entries, newest first
  std::string entry_;
};

}  // namespace tsumugi

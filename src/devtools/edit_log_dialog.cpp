/*
 * Runs the save dialog's model and keeps its log entry in step with the controls. A change of a
 * control rebuilds the entry from the check boxes, the note and the current time, and shows it
 * above the older entries. The save button rebuilds it once more and puts the finished lines
 * before the caller's check. The script lines are held by reference, so they must outlive the
 * dialog.
 */
#include "devtools/edit_log_dialog.h"

#include "devtools/edit_log.h"

namespace tsumugi {
namespace {

constexpr const char* kNoteId = "Edit1";
constexpr const char* kHistoryId = "Memo1";
constexpr const char* kSaveId = "Button1";
constexpr const char* kCancelId = "Button2";

struct Category {
  const char* id;
  const char* caption;
  int bit;
};
constexpr Category kCategories[] = {
    {"CheckBox1", "絵", kEditPicture},    {"CheckBox2", "コマンド", kEditCommand},
    {"CheckBox3", "変数", kEditVariable}, {"CheckBox4", "文章", kEditText},
    {"CheckBox5", "分岐等", kEditBranch}, {"CheckBox6", "その他", kEditComment},
};

}  // namespace

EditLogDialog::EditLogDialog(const std::vector<std::string>& lines, int categories, int last_line,
                             std::string user, std::function<DateTime()> now,
                             std::function<std::string(const std::vector<std::string>&)> check)
    : lines_(lines),
      last_line_(last_line),
      user_(std::move(user)),
      now_(std::move(now)),
      older_(HistoryEntries(lines)) {
  model_.caption = "保存";
  DialogControl group{.id = "GroupBox1", .kind = ControlKind::kGroup, .caption = "今回の編集内容"};
  for (const Category& c : kCategories) {
    group.children.push_back({.id = c.id,
                              .kind = ControlKind::kCheckBox,
                              .caption = c.caption,
                              .value = (categories & c.bit) != 0 ? 1 : 0,
                              .same_line = c.bit != kEditPicture});
  }
  model_.controls = {
      group,
      {.id = kNoteId, .kind = ControlKind::kEdit, .text = kNotePlaceholder, .width = 520},
      {.id = kHistoryId,
       .kind = ControlKind::kMultiLineEdit,
       .enabled = false,
       .width = 520,
       .height = 180},
      {.id = kSaveId, .kind = ControlKind::kButton, .caption = "保存", .closes_with = 1},
      {.id = kCancelId,
       .kind = ControlKind::kButton,
       .caption = "キャンセル",
       .closes_with = kDialogCancelled,
       .same_line = true},
  };
  model_.default_button = kSaveId;
  model_.cancel_button = kCancelId;
  model_.on_change = [this](DialogModel&, DialogControl&) { Rebuild(); };
  model_.on_click = [this, check = std::move(check)](DialogModel& m, DialogControl& control) {
    if (control.id != kSaveId) return;
    // Rebuilding first gives the entry the time of the click, and the check then sees the same
    // text that Result returns afterwards.
    Rebuild();
    if (std::string problem = check(Result()); !problem.empty()) m.Refuse(std::move(problem));
  };
  // Comes last because it looks up the check boxes, the note and the history box, which must
  // already be in the model.
  Rebuild();
}

std::vector<std::string> EditLogDialog::Result() const { return WithHistory(lines_, entry_); }

// Reads the boxes as they stand now; the mask given to the constructor only sets their first
// state. With the picture and text boxes ticked the result is 1 | 8 = 9.
int EditLogDialog::Categories() const {
  int bits = 0;
  for (const Category& c : kCategories) {
    if (model_.Find(c.id)->value != 0) bits |= c.bit;
  }
  return bits;
}

void EditLogDialog::Rebuild() {
  entry_ = LogLine(now_(), user_, last_line_, Categories(), model_.Find(kNoteId)->text);
  std::string shown = entry_;
  // The new entry is one of the ten, so i stops at 8 and at most nine older entries follow it.
  for (std::size_t i = 0; i < older_.size() && i + 1 < kEditHistoryEntries; ++i) {
    shown += '\n' + older_[i];
  }
  model_.Find(kHistoryId)->text = shown;
}

}  // namespace tsumugi

#pragma once
// The save/load dialog (TForm9) as a dialog model: the slot list with its four columns, the
// thumbnail of the selected slot, the comment box and its button, delete and close. The slot
// files are reached through callbacks, so that the dialog works on any store; the save or load
// itself is done by whoever opened it, once the dialog has closed with the chosen slot.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog_model.h"
#include "save/slot_header.h"

namespace tsumugi {

enum class SlotDirection : int { kLoad = 0, kSave = 1 };

inline constexpr int kLastSaveSlot = 98;  // 99, the quick-save slot, is only loaded

struct SlotFiles {
  std::function<SlotHeader(int slot)> read_header;
  std::function<DialogImage(int slot)> read_thumbnail;  // no pixels: none to show
  std::function<void(int slot, std::string_view comment_utf8)> write_comment;
  std::function<void(int slot)> remove;
};

class SlotDialog {
 public:
  // `remembered_row` is the row selected when the dialog was last shown.
  SlotDialog(SlotDirection direction, SlotFiles files, int remembered_row);
  SlotDialog(const SlotDialog&) = delete;  // the model's callbacks point here
  SlotDialog& operator=(const SlotDialog&) = delete;

  DialogModel& Model() { return model_; }
  const DialogModel& Model() const { return model_; }

  // Once closed: the slot to save to or load from; nothing when the player closed it.
  std::optional<int> ChosenSlot() const;
  // The comment box, cut as a slot keeps it.
  std::string Comment() const;
  int RememberedRow() const { return remembered_row_; }

 private:
  void Build();
  void ShowSelection();
  void Activate(DialogModel& model);
  void RegisterComment();
  void DeleteSlot();
  // The slot of the selected row; nothing without a selection.
  std::optional<int> SelectedSlot() const;
  DialogControl& List();
  const DialogControl& List() const;

  SlotDirection direction_;
  SlotFiles files_;
  int remembered_row_;
  DialogModel model_;
};

}  // namespace tsumugi

/*
 * Builds the dialog as a model of controls and handles its events. Build fills the list with one
 * row per slot and installs the callbacks; a change of selection refreshes the comment box and
 * thumbnail, and a click activates the slot, stores a comment or deletes the file. Headers are
 * read again from the files when needed instead of being cached, so an updated row shows what the
 * store holds. The chosen slot number leaves as the dialog's result, which ChosenSlot reads after
 * closing.
 */
#include "save/slot_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/save_layout.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

constexpr const char* kEmptySlot = " 未登録";

std::string SlotCaption(int slot) {
  char caption[8];
  std::snprintf(caption, sizeof caption, "%02d", slot);
  return caption;
}

std::vector<std::string> RowOf(int slot, const SlotHeader& listing) {
  if (!listing.occupied) return {SlotCaption(slot), kEmptySlot, " ", " "};
  return {SlotCaption(slot), listing.date, listing.detail, listing.comment};
}

// The comment box as a slot keeps it: the whole characters that fit in 30 bytes of Shift-JIS,
// up to the first character that has no Shift-JIS form.
std::string CommentAsKept(std::string_view utf8) {
  EncodingError error;
  std::optional<std::string> sjis = Utf8ToSjis(utf8, &error);
  // The offset marks where the conversion stopped, so the second try covers just the text before
  // it; should that fail as well, the comment becomes empty.
  if (!sjis) sjis = Utf8ToSjis(utf8.substr(0, error.offset));
  // The cut is made in Shift-JIS because the limit counts its bytes: 20 full-width characters take
  // 40 bytes, and the first 15 of them remain.
  return SjisToUtf8(CutComment(sjis.value_or(std::string())));
}

}  // namespace

SlotDialog::SlotDialog(SlotDirection direction, SlotFiles files, int remembered_row)
    : direction_(direction), files_(std::move(files)), remembered_row_(remembered_row) {
  Build();
}

void SlotDialog::Build() {
  const char* verb = direction_ == SlotDirection::kSave ? "セーブ" : "ロード";
  // Saving lists slots 1 to 98 and loading 1 to 99, so the quick-save slot cannot be overwritten
  // from here.
  const int last_slot = direction_ == SlotDirection::kSave ? kLastSaveSlot : kLastSaveSlot + 1;
  DialogControl list{.id = "ListView1",
                     .kind = ControlKind::kList,
                     .columns = {"スロット", "更新日時", "詳細", "ユーザーコメント"},
                     .column_widths = {84, 150, 138, 150},
                     .width = 580,
                     .height = 313,
                     .sortable = true};
  for (int slot = 1; slot <= last_slot; ++slot) {
    list.rows.push_back(RowOf(slot, files_.read_header(slot)));
  }
  // The two directions share the remembered row but differ in length: row 98 (slot 99) from
  // loading becomes row 97 (slot 98) when saving.
  list.value = std::clamp(remembered_row_, 0, last_slot - 1);
  model_.caption = verb;
  model_.controls = {
      {.id = "Label1", .kind = ControlKind::kLabel, .caption = verb},
      list,
      {.id = "Image1",
       .kind = ControlKind::kImage,
       .same_line = true,
       .width = kThumbnailWidth,
       .height = kThumbnailHeight},
      {.id = "Button3",
       .kind = ControlKind::kButton,
       .caption = "コメント登録(最大全角15文字)",
       .width = 240},
      {.id = "Edit1", .kind = ControlKind::kEdit, .width = 240},
      {.id = "Button2", .kind = ControlKind::kButton, .caption = "削除", .same_line = true},
      {.id = "Button4",
       .kind = ControlKind::kButton,
       .caption = "閉じる",
       .closes_with = kDialogCancelled},
      {.id = "Button1", .kind = ControlKind::kButton, .caption = verb, .same_line = true},
  };
  model_.default_button = "Button1";
  model_.cancel_button = "Button4";
  model_.focus = "ListView1";
  model_.on_change = [this](DialogModel&, DialogControl& control) {
    if (control.id == "ListView1") ShowSelection();
  };
  model_.on_click = [this](DialogModel& model, DialogControl& control) {
    // A click event from the list itself acts like the main button.
    if (control.id == "Button1" || control.id == "ListView1") {
      Activate(model);
    } else if (control.id == "Button3") {
      RegisterComment();
    } else if (control.id == "Button2") {
      DeleteSlot();
    }
  };
  // Fills the comment box, button state and thumbnail for the row selected at opening, before any
  // change event has come.
  ShowSelection();
}

// Puts the stored comment into the box, so text typed but not registered is lost when the
// selection moves. Without a selection the default header counts as unoccupied: box and thumbnail
// are cleared, the button is disabled and the empty optional is not dereferenced.
void SlotDialog::ShowSelection() {
  DialogControl& edit = *model_.Find("Edit1");
  DialogControl& comment_button = *model_.Find("Button3");
  DialogImage& thumbnail = model_.Find("Image1")->image;
  const std::optional<int> slot = SelectedSlot();
  if (slot) remembered_row_ = List().value;
  const SlotHeader listing = slot ? files_.read_header(*slot) : SlotHeader{};
  edit.text = listing.comment;
  comment_button.enabled = listing.occupied;
  thumbnail = listing.occupied ? files_.read_thumbnail(*slot) : DialogImage{};
}

void SlotDialog::Activate(DialogModel& model) {
  const std::optional<int> slot = SelectedSlot();
  if (!slot) return model.Refuse({});
  // Loading an empty slot is refused without a word, as is a slot that is not there.
  if (direction_ == SlotDirection::kLoad && !files_.read_header(*slot).occupied) {
    return model.Refuse({});
  }
  model.Close(*slot);
}

void SlotDialog::RegisterComment() {
  const std::optional<int> slot = SelectedSlot();
  if (!slot || !files_.read_header(*slot).occupied) return;
  DialogControl& edit = *model_.Find("Edit1");
  // The shortened text goes back into the box, so the player sees what is kept.
  edit.text = CommentAsKept(edit.text);
  files_.write_comment(*slot, edit.text);
  List().rows[static_cast<std::size_t>(List().value)] = RowOf(*slot, files_.read_header(*slot));
}

void SlotDialog::DeleteSlot() {
  const std::optional<int> slot = SelectedSlot();
  if (!slot) return;
  files_.remove(*slot);
  List().rows[static_cast<std::size_t>(List().value)] = RowOf(*slot, files_.read_header(*slot));
  // The row stays in the list, now marked empty, and the other controls must follow it. If the
  // file could not be removed, they show it as before.
  ShowSelection();
}

std::optional<int> SlotDialog::ChosenSlot() const {
  const std::optional<int> result = model_.Result();
  // Slot numbers start at 1, so a result of zero or below is no slot.
  if (!result || *result <= 0) return std::nullopt;
  return result;
}

std::string SlotDialog::Comment() const { return CommentAsKept(model_.Find("Edit1")->text); }

std::optional<int> SlotDialog::SelectedSlot() const {
  const DialogControl& list = List();
  if (list.value < 0 || list.value >= static_cast<int>(list.rows.size())) return std::nullopt;
  // The list is sortable, so a row's index does not tell its slot; the first column does, "07"
  // giving 7. That column must therefore keep starting with the plain number.
  return std::atoi(list.rows[static_cast<std::size_t>(list.value)][0].c_str());
}

DialogControl& SlotDialog::List() { return *model_.Find("ListView1"); }
const DialogControl& SlotDialog::List() const { return *model_.Find("ListView1"); }

}  // namespace tsumugi

/*
 * Builds the dialog model for naming a record slot and converts the edit's UTF-8 text back to
 * Shift-JIS. Each change of the edit passes through SjisWithin with the edit's byte limit, and
 * closing with OK applies the slot's own limit and stores the result in name_.
 */
#include "extras/slot_name_dialog.h"

#include <optional>

#include "extras/record_slots.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

constexpr int kOk = 1;
constexpr int kCancel = 2;

// The edit's text as Shift-JIS within `limit` bytes; characters without a Shift-JIS form are
// left out rather than refusing the whole name.
std::string SjisWithin(std::string_view utf8, std::size_t limit) {
  std::string sjis;
  for (std::size_t i = 0; i < utf8.size();) {
    // The lead byte gives the length: 0xE3 starts three bytes, and a stray continuation byte
    // counts as one. A sequence cut off at the end is clipped by substr, and the loop then ends.
    std::size_t width = 1;
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead >= 0xF0) {
      width = 4;
    } else if (lead >= 0xE0) {
      width = 3;
    } else if (lead >= 0xC0) {
      width = 2;
    }
    const std::optional<std::string> character = Utf8ToSjis(utf8.substr(i, width));
    i += width;
    if (character) sjis += *character;
  }
  return CutAtWholeCharacter(sjis, limit);
}

}  // namespace

SlotNameDialog::SlotNameDialog(const std::string& name) : name_(name) {
  model_.caption = "回想スロット";
  model_.controls = {
      {.id = "Label1",
       .kind = ControlKind::kLabel,
       .caption = "回想スロットに名前を付けます（全角12文字まで）"},
      {.id = "Edit1",
       .kind = ControlKind::kEdit,
       .text = SjisToUtf8(name),
       .width = 280,
       .live_text = true},
      {.id = "Button1", .kind = ControlKind::kButton, .caption = "OK", .closes_with = kOk},
      {.id = "Button2",
       .kind = ControlKind::kButton,
       .caption = "キャンセル",
       .closes_with = kCancel,
       .same_line = true},
  };
  model_.default_button = "Button1";
  model_.cancel_button = "Button2";
  model_.focus = "Edit1";
  model_.on_change = [](DialogModel&, DialogControl& control) {
    if (control.id != "Edit1") return;
    const std::string kept = SjisToUtf8(SjisWithin(control.text, kSlotNameEditBytes));
    if (kept != control.text) control.text = kept;
  };
  // The callback holds `this`, so the dialog object must outlive the use of its model.
  model_.on_close = [this](DialogModel& model, int result) {
    if (result == kOk) name_ = SjisWithin(model.Find("Edit1")->text, kSlotNameLimit);
  };
}

}  // namespace tsumugi

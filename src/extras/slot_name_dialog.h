#pragma once
// TForm6 "回想スロット": the name of a record slot, at most 12 full-width characters.

#include <string>

#include "platform/dialog_model.h"

namespace tsumugi {

inline constexpr std::size_t kSlotNameEditBytes = 36;  // what the edit box takes

class SlotNameDialog {
 public:
  // `name` is the slot's name now (Shift-JIS).
  explicit SlotNameDialog(const std::string& name);
  SlotNameDialog(const SlotNameDialog&) = delete;
  SlotNameDialog& operator=(const SlotNameDialog&) = delete;

  DialogModel& model() { return model_; }
  // The slot's name after the dialog closed: the edit's text cut to 24 bytes of whole
  // characters by OK, the former name after Cancel or Escape.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  DialogModel model_;
};

}  // namespace tsumugi

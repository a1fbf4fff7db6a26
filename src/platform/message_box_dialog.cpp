/*
 * Builds a message box as a dialog model and turns the number it closed with back into an answer.
 * Both directions go through MessageBoxButtons: each button's result is stored as an int in
 * `closes_with`, and MessageBoxAnswer looks that int up again, so both must be given the same
 * kind.
 */
#include "platform/message_box_dialog.h"

#include <vector>

#include "platform/message_box_buttons.h"

namespace tsumugi {
namespace {

DialogIcon IconOf(MessageBoxKind kind) {
  switch (kind) {
    case MessageBoxKind::kError:
      return DialogIcon::kError;
    case MessageBoxKind::kInfo:
      return DialogIcon::kInfo;
    case MessageBoxKind::kOkCancel:
    case MessageBoxKind::kYesNo:
      break;
  }
  return DialogIcon::kQuestion;
}

}  // namespace

DialogModel MakeMessageBox(const std::string& text_utf8, const std::string& caption_utf8,
                           MessageBoxKind kind) {
  DialogModel model;
  model.caption = caption_utf8;
  model.icon = IconOf(kind);
  model.controls.push_back({.id = "Label1", .kind = ControlKind::kLabel, .caption = text_utf8});
  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(kind);
  model.question = buttons.size() > 1;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    model.controls.push_back({.id = "Button" + std::to_string(i + 1),
                              .kind = ControlKind::kButton,
                              .caption = std::string(buttons[i].caption),
                              .closes_with = static_cast<int>(buttons[i].result),
                              .same_line = i > 0});
  }
  model.default_button = "Button1";
  // With two buttons this is "Button2"; a lone button is "Button1" and so serves as both default
  // and cancel.
  model.cancel_button = "Button" + std::to_string(buttons.size());
  return model;
}

MessageBoxResult MessageBoxAnswer(int result, MessageBoxKind kind) {
  for (const MessageBoxButton& button : MessageBoxButtons(kind)) {
    if (static_cast<int>(button.result) == result) return button.result;
  }
  // A result that belongs to no button of this kind ends here.
  return DecliningAnswer(kind);
}

}  // namespace tsumugi

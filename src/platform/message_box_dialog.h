#pragma once
// The message box as a dialog model, shown the same way by every platform: an icon, the text
// and the buttons of its kind; Return presses the first button and Escape the last.

#include <string>

#include "platform/dialog_model.h"
#include "platform/platform.h"

namespace tsumugi {

// The text is the label "Label1"; the buttons are "Button1", "Button2" from left to right.
DialogModel MakeMessageBox(const std::string& text_utf8, const std::string& caption_utf8,
                           MessageBoxKind kind);

// What the box answered when it closed with `result`; cancelled counts as Cancel or No.
MessageBoxResult MessageBoxAnswer(int result, MessageBoxKind kind);

}  // namespace tsumugi

#pragma once
// The buttons of each kind of message box and the answers that stand for "yes" and "no", shared
// by the window's dialog and the headless platform's scripted answers.

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

struct MessageBoxButton {
  std::string_view caption;  // UTF-8
  MessageBoxResult result;
};

// Left to right; the first is the one Enter presses.
std::vector<MessageBoxButton> MessageBoxButtons(MessageBoxKind kind);

// OK or Yes.
MessageBoxResult AcceptingAnswer(MessageBoxKind kind);
// What Esc, the window's close button or a missing scripted answer give: Cancel or No, and OK
// for the boxes that only inform.
MessageBoxResult DecliningAnswer(MessageBoxKind kind);

}  // namespace tsumugi

/*
 * Lists each kind of box's buttons in order and reads the accepting and declining answers off the
 * two ends of that list.
 */
#include "platform/message_box_buttons.h"

namespace tsumugi {

std::vector<MessageBoxButton> MessageBoxButtons(MessageBoxKind kind) {
  switch (kind) {
    case MessageBoxKind::kOkCancel:
      return {{"OK", MessageBoxResult::kOk}, {"キャンセル", MessageBoxResult::kCancel}};
    case MessageBoxKind::kYesNo:
      return {{"はい", MessageBoxResult::kYes}, {"いいえ", MessageBoxResult::kNo}};
    case MessageBoxKind::kError:
    case MessageBoxKind::kInfo:
      break;
  }
  return {{"OK", MessageBoxResult::kOk}};
}

MessageBoxResult AcceptingAnswer(MessageBoxKind kind) {
  return MessageBoxButtons(kind).front().result;
}

MessageBoxResult DecliningAnswer(MessageBoxKind kind) {
  // With a single button the last is also the first, so this gives OK.
  return MessageBoxButtons(kind).back().result;
}

}  // namespace tsumugi

/*
 * Checks, for each kind of message box listed, the button captions in order and the answers that
 * stand for accepting and declining.
 */
#include "platform/message_box_buttons.h"

#include <gtest/gtest.h>

#include <string>

namespace tsumugi {
namespace {

TEST(MessageBoxButtonsTest, EachKindHasItsButtonsAndAnswers) {
  using R = MessageBoxResult;
  struct Case {
    MessageBoxKind kind;
    std::vector<std::string> captions;
    R accepting;
    R declining;
  };
  // A box with OK alone has one possible answer, so accepting and declining both give kOk; the
  // two-button kinds must tell them apart.
  const Case cases[] = {
      {MessageBoxKind::kError, {"OK"}, R::kOk, R::kOk},
      {MessageBoxKind::kInfo, {"OK"}, R::kOk, R::kOk},
      {MessageBoxKind::kOkCancel, {"OK", "キャンセル"}, R::kOk, R::kCancel},
      {MessageBoxKind::kYesNo, {"はい", "いいえ"}, R::kYes, R::kNo},
  };
  for (const Case& c : cases) {
    std::vector<std::string> captions;
    for (const MessageBoxButton& button : MessageBoxButtons(c.kind)) {
      captions.emplace_back(button.caption);
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(AcceptingAnswer(c.kind), c.accepting);
    EXPECT_EQ(DecliningAnswer(c.kind), c.declining);
  }
}

}  // namespace
}  // namespace tsumugi

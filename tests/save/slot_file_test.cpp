// Slot files: a whole playthrough saved and loaded, the layout, the checks a load makes before
// it changes anything, comments, and writes that fail at every step.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/save_layout.h"
#include "core/system_variables.h"
#include "platform/encoding.h"
#include "save/save_fixture.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "save/slot_header.h"
#include "save/slot_image.h"
#include "shell/input.h"
#include "shell/menus.h"
#include "shell/questions.h"

namespace tsumugi {
namespace {

using testing::Engine;

// Each test starts from one fixed point in a running game: the script "sub", called from "main",
// waiting for a click to turn the page. Saves go through real files, at the path that Slot()
// gives.
class Slots : public ::testing::Test {
 protected:
  // The clock is set before the engine starts, so the three seconds run here decide the date in
  // later saves: 09:30:00 becomes 09:30:03. The last two assertions guard the starting point; if
  // one fails, the test body does not run.
  void SetUp() override {
    engine_ = std::make_unique<Engine>(testing::SaveGameScripts());
    engine_->platform.SetClockStart(DateTime{2024, 4, 1, 9, 30, 0, 1});
    ASSERT_TRUE(engine_->Start().ok);
    engine_->RunFor(3000);
    ASSERT_EQ(f().script.saved.current_script_name, "sub");
    ASSERT_EQ(f().script.saved.wait_state, kWaitPage);
  }
  TForm1& f() { return *engine_->form; }
  std::filesystem::path Slot(int n) { return SlotFilePath(f(), n); }
  // A press and a release at the same point, then a second of engine time so that the script can
  // react and come to rest at its next wait.
  void Click() {
    PBMouseDown(f(), MouseButton::kLeft, 400, 300);
    PBMouseUp(f(), MouseButton::kLeft, 400, 300);
    engine_->RunFor(1000);
  }

  std::unique_ptr<Engine> engine_;
};

// Slot files hold Shift-JIS while these sources are UTF-8. The result is taken without a check, so
// each text passed in must have a Shift-JIS form.
std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8).value(); }

// Reads up to the first NUL, so there must be one at or after `at` within the file. Bytes left
// over behind that NUL go unnoticed here; a test that cares about them compares whole files.
std::string TextAt(const std::vector<std::uint8_t>& file, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(file.data() + at));
}

TEST_F(Slots, OnePlaythroughComesBackWholeFromItsSlot) {
  // Taken before the runner is disabled, so it describes the game as it was while running, which
  // is the state a load has to bring back.
  const nlohmann::json saved = testing::SavedState(f());
  // The save/load dialog saves with the runner disabled.
  f().script.saved.runner_enabled = false;
  ASSERT_TRUE(SaveGame(f(), 1, true, "森"));
  f().script.saved.runner_enabled = true;
  Click();
  Click();
  // Makes sure that the two clicks did change the state. Without this, a load that did nothing
  // could pass the comparison below.
  ASSERT_NE(testing::SavedState(f()), saved);

  ASSERT_TRUE(LoadGame(f(), 1, true));
  EXPECT_EQ(testing::SavedState(f()), saved);
  // The game was saved with the runner disabled, yet must run after loading, or the click below
  // would turn no page.
  EXPECT_TRUE(f().script.saved.runner_enabled);
  EXPECT_FALSE(f().guards.modal_lock);
  // It goes on from where it was saved: the click turns the page of the called script.
  Click();
  EXPECT_EQ(engine_->Row(1), "  二頁目");
}

TEST_F(Slots, TheFileHoldsItsFieldsAtTheirOffsets) {
  ASSERT_TRUE(SaveGame(f(), 1, true, "コメント"));
  const std::vector<std::uint8_t> file = testing::FileBytes(Slot(1));
  ASSERT_EQ(file.size(), kSaveFileSize);
  // The date takes bytes 0 to 18 and two blanks follow, so the title starts at byte 21.
  // ReadSlotHeader takes the detail from byte 20, which is why its text below keeps one leading
  // blank.
  EXPECT_EQ(TextAt(file, 0), "2024/04/01 09:30:03  " + Sjis("森の入口"));
  EXPECT_EQ(TextAt(file, 96), Sjis("コメント"));
  // Variables are four bytes each from 1280 on: V010 is at 1320 and V999 at 5276. The negative
  // value shows that they are read as signed.
  EXPECT_EQ(testing::ReadLe32(file, 1280 + 4 * 10), 7);     // V010
  EXPECT_EQ(testing::ReadLe32(file, 1280 + 4 * 999), -3);   // V999
  EXPECT_EQ(testing::ReadLe32(file, 17570), 1);             // call depth
  EXPECT_EQ(TextAt(file, 33874), "main");                   // the caller
  // Script names lie 270 bytes apart, one for each level of the call stack. With a call depth of
  // 1, entry 0 is the caller and entry 1, at 34144, is the script now running.
  EXPECT_EQ(TextAt(file, 33874 + 270), "sub");              // the current script
  // String variables take 64 bytes each, so $3 starts at 34898 + 192 = 35090.
  EXPECT_EQ(TextAt(file, 34898 + 3 * 64), Sjis("合言葉"));  // $3
  EXPECT_EQ(testing::ReadLe32(file, 17570 + 4 * 23), 1);    // runner enabled

  const SlotHeader header = ReadSlotHeader(Slot(1));
  EXPECT_TRUE(header.occupied);
  EXPECT_EQ(header.date, "2024/04/01 09:30:03");
  EXPECT_EQ(header.detail, " 森の入口");
  EXPECT_EQ(header.comment, "コメント");
  // A slot without a file reads as an unused header and not as an error.
  EXPECT_FALSE(ReadSlotHeader(Slot(2)).occupied);
}

TEST_F(Slots, AChoiceOrTheMapResumesAtItsLineAndTheMapSavesAsTheStory) {
  struct Case {
    const char* name;
    int screen_mode;
    int choice_kind;
    int resume_point;  // system variable 10
    int expected_offset;
    const char* detail_end;
  };
  // The two offsets differ so that the result shows which one was stored.
  const int line_start = 40;
  const int read_offset = 50;
  const Case cases[] = {
      {"story", kScreenStory, kChoiceNone, 0, read_offset, "森の入口"},
      {"choice", kScreenStory, kChoiceSelect, 0, line_start, "森の入口"},
      {"choice after @backto", kScreenStory, kChoiceSelect, 12, 12, "森の入口"},
      {"map", kScreenMap, kChoiceNone, 0, line_start, "森の入口(Map)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case sets all five fields, so nothing carries over from the case before. The image is
    // built in memory and no file is written.
    f().saved.screen_mode = c.screen_mode;
    f().choice.kind = c.choice_kind;
    f().vars.S[sys::kResumePoint] = c.resume_point;
    f().script.saved.line_start = line_start;
    f().script.saved.read_offset = read_offset;
    const std::vector<std::uint8_t> file = BuildSlotImage(f(), DateTime{}, "");
    // Plain story text resumes at the read offset, 50. A choice or the map goes back to the start
    // of its line, 40, so that the command runs again; for a choice, a nonzero resume point, here
    // 12, takes precedence over that.
    EXPECT_EQ(testing::ReadLe32(file, SavedRunnerOffset(kRunnerReadOffset)), c.expected_offset);
    // The map case stores the story mode too. Only the "(Map)" at the end of its detail text tells
    // that the save was made there.
    EXPECT_EQ(testing::ReadLe32(file, SavedRunnerOffset(kRunnerScreenMode)), kScreenStory);
    EXPECT_EQ(TextAt(file, 21), Sjis(c.detail_end));
  }
}

TEST_F(Slots, ADamagedFileIsRefusedWholeAndChangesNothing) {
  using Damage = void (*)(std::vector<std::uint8_t>&);
  // `damage` changes a fresh copy of a good file in one place, so a refusal can be traced to that
  // one check.
  struct Case {
    const char* name;
    Damage damage;
  };
  // SavedRunnerOffset(n) is the place of the n-th 32-bit number in the runner block, with the call
  // depth at 0. The length cases are a single byte off. The script name is copied with its NUL,
  // seven bytes in all, so that nothing of the old name remains behind it.
  const Case cases[] = {
      {"short", [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
      {"long", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
      {"call depth 10", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(0), 10); }},
      {"call depth -1", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(0), -1); }},
      {"return offset", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(1), -5); }},
      {"read offset past the script",
       [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(26), 100000); }},
      {"line start", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(25), -1); }},
      {"line position", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(28), 2048); }},
      {"wait state", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(13), 3); }},
      {"column", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(17), 101); }},
      {"row", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(18), 20); }},
      {"colour", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(20), 8); }},
      {"screen mode", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(14), 99); }},
      {"backlog count", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(21), 201); }},
      {"backlog length", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(22), 14001); }},
      {"backlog length before its entry",
       [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(22), -1); }},
      {"page count", [](auto& b) { testing::PutLe32(b, SavedRunnerOffset(30), -1); }},
      {"script that does not load",
       [](auto& b) { std::memcpy(b.data() + kSaveLoadedScript, "NOSUCH", 7); }},
  };
  ASSERT_TRUE(SaveGame(f(), 2, true, ""));
  const std::vector<std::uint8_t> whole = testing::FileBytes(Slot(2));
  // Moves the game on from the saved point. If a refused load had already copied some fields, the
  // state would then differ from `before`.
  Click();
  const nlohmann::json before = testing::SavedState(f());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> damaged = whole;
    c.damage(damaged);
    testing::PutFile(Slot(2), damaged);
    const std::size_t boxes = engine_->platform.MessageBoxes().size();
    EXPECT_FALSE(LoadGame(f(), 2, true));
    EXPECT_EQ(testing::SavedState(f()), before);
    // Each refusal shows exactly one message box. The count is taken anew for each case because
    // the boxes of earlier cases stay in the list.
    ASSERT_EQ(engine_->platform.MessageBoxes().size(), boxes + 1);
    EXPECT_NE(engine_->platform.MessageBoxes().back().find("このセーブデータは壊れています。"),
              std::string::npos);
  }
  // The same file undamaged loads.
  testing::PutFile(Slot(2), whole);
  // The counterpart to the cases above: slot and script are in order, so it was the damage that
  // caused the refusals.
  EXPECT_TRUE(LoadGame(f(), 2, true));
}

TEST_F(Slots, AMissingSlotLoadsNothingAndSaysNothing) {
  const nlohmann::json before = testing::SavedState(f());
  // A missing file is treated apart from a damaged one: the load fails in both cases, but only the
  // damaged file gets a message.
  EXPECT_FALSE(LoadGame(f(), 7, false));
  EXPECT_EQ(testing::SavedState(f()), before);
  EXPECT_TRUE(engine_->platform.MessageBoxes().empty());
}

TEST(SlotComment, TheCutKeepsWholeCharactersWithinThirtyBytes) {
  const std::string wide = Sjis("あ");
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += wide;
  // Full-width characters are two bytes, so 28 bytes are exactly fourteen of them and the cut
  // falls between two characters.
  const std::string fourteen = fifteen.substr(0, 28);
  struct Case {
    const char* name;
    std::string comment;
    std::string kept;
  };
  const Case cases[] = {
      {"sixteen full-width", fifteen + wide, fifteen},
      {"fourteen and two narrow", fourteen + "ab" + wide, fourteen + "ab"},
      {"a full-width one past byte 30", fourteen + "a" + wide, fourteen + "a"},
      {"short", "Quick Save", "Quick Save"},
  };
  // Two narrow letters after fourteen wide ones fill the 30 bytes exactly. With one letter the
  // count is 29, and the next wide character would end at 31, so it is dropped whole.
  for (const Case& c : cases) EXPECT_EQ(CutComment(c.comment), c.kept) << c.name;
}

TEST_F(Slots, ANewCommentReplacesOnlyTheCommentField) {
  ASSERT_TRUE(SaveGame(f(), 4, true, "古い"));
  std::vector<std::uint8_t> expected = testing::FileBytes(Slot(4));
  ASSERT_TRUE(WriteSlotComment(f(), 4, "新しいコメント"));
  const std::vector<std::uint8_t> file = testing::FileBytes(Slot(4));
  // The field is bytes 96 to 127. It is cleared before the new text goes in because the rest of it
  // must be zero, with nothing left of an earlier comment. The 30-byte limit leaves at least two
  // zero bytes at its end.
  std::fill(expected.begin() + 96, expected.begin() + 128, 0);
  const std::string comment = Sjis("新しいコメント");
  std::copy(comment.begin(), comment.end(), expected.begin() + 96);
  EXPECT_EQ(file, expected);
  // A comment can only be added to an existing file. The attempt must not create one, or an empty
  // slot would look used.
  EXPECT_FALSE(WriteSlotComment(f(), 5, "no file"));
  EXPECT_FALSE(std::filesystem::exists(Slot(5)));
}

TEST_F(Slots, AWriteFailingAtAnyStepKeepsTheOldFileAndSaysWhy) {
  // The folder sync has to stay last. It fails after the rename, so slot 3 then holds the new
  // file, and a later round comparing with `old_file` would fail.
  const WriteStep steps[] = {WriteStep::kCreate, WriteStep::kWrite,  WriteStep::kSyncFile,
                             WriteStep::kClose,  WriteStep::kRename, WriteStep::kSyncFolder};
  ASSERT_TRUE(SaveGame(f(), 3, true, "old"));
  const std::vector<std::uint8_t> old_file = testing::FileBytes(Slot(3));
  // Gives the new save a value the old one does not have: V010 was 7 in the first file, so 99
  // shows which of the two is on disk.
  f().vars.V[10] = 99;
  for (const WriteStep step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    // The hook is asked at each step and returns an errno value, or 0 to let the step go on. It
    // stays set until replaced, so it is taken out right after the save, before the checks touch
    // the folder.
    SetWriteFaultForTesting([step](WriteStep at) { return at == step ? ENOSPC : 0; });
    const std::size_t boxes = engine_->platform.MessageBoxes().size();
    const std::uint32_t start = engine_->platform.Now();
    EXPECT_FALSE(SaveGame(f(), 3, false, "new"));
    SetWriteFaultForTesting(nullptr);
    // No banner: it would take the better part of a second.
    EXPECT_LT(engine_->platform.Now() - start, 100u);
    ASSERT_EQ(engine_->platform.MessageBoxes().size(), boxes + 1);
    EXPECT_NE(engine_->platform.MessageBoxes().back().find(std::strerror(ENOSPC)),
              std::string::npos);
    // A failed save must release the lock as a successful one does, or the game would take no
    // further input.
    EXPECT_FALSE(f().guards.modal_lock);
    // No temporary file may remain beside the slot, whichever step failed.
    EXPECT_EQ(testing::FolderEntries(Slot(3).parent_path()),
              std::vector<std::string>{"save03.dat"});
    const std::vector<std::uint8_t> now = testing::FileBytes(Slot(3));
    if (step == WriteStep::kSyncFolder) {
      // Renamed already: the new file is whole, only its lasting is in doubt.
      EXPECT_EQ(testing::ReadLe32(now, 1280 + 40), 99);
      EXPECT_EQ(now.size(), kSaveFileSize);
    } else {
      EXPECT_EQ(now, old_file);
    }
  }
}

TEST_F(Slots, ASuccessfulSaveShowsItsBanner) {
  // This is the platform's clock, which the engine moves forward while the banner shows. The third
  // argument is false here; the saves that pass true elsewhere ask for no banner.
  const std::uint32_t start = engine_->platform.Now();
  EXPECT_TRUE(SaveGame(f(), 6, false, ""));
  EXPECT_GE(engine_->platform.Now() - start, 500u);
  EXPECT_TRUE(engine_->platform.MessageBoxes().empty());
}

TEST_F(Slots, QuickSaveAndTheQuickLoadQuestionFromThePopupMenu) {
  HandleMenuCommand(f(), kPopupQuickSave);
  // A quick save goes to its own slot with a fixed comment and asks nothing.
  EXPECT_EQ(ReadSlotHeader(Slot(kQuickSaveSlot)).comment, "Quick Save");
  const nlohmann::json saved = testing::SavedState(f());
  Click();
  const nlohmann::json moved_on = testing::SavedState(f());

  // The command only opens the question. Nothing is loaded until the answer, which is why the
  // state can still be compared with `moved_on` after the right click.
  HandleMenuCommand(f(), kPopupQuickLoad);
  EXPECT_EQ(f().ui.question_state, kQuestionQuickLoad);
  PBMouseMove(f(), 310, 200);                       // on はい
  PBMouseDown(f(), MouseButton::kRight, 310, 200);  // a right click is no
  EXPECT_EQ(f().ui.question_state, kQuestionNone);
  EXPECT_EQ(testing::SavedState(f()), moved_on);

  HandleMenuCommand(f(), kPopupQuickLoad);
  PBMouseMove(f(), 310, 200);
  PBMouseDown(f(), MouseButton::kLeft, 310, 200);
  // The same spot clicked with the left button is a yes, and the state goes back to that of the
  // quick save.
  EXPECT_EQ(testing::SavedState(f()), saved);
}

}  // namespace
}  // namespace tsumugi

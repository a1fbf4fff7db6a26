// The script editor and the edit log driven through `dialog` lines: what a save writes, byte
// for byte, and each way a save or an embed must refuse or keep what is there.

#include "devtools/script_editor.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "devtools/edit_log.h"
#include "devtools/editor_game.h"

namespace tsumugi {
namespace {

using testing::Crlf;
using testing::EditorGame;
using testing::Read;
using testing::Sjis;

const std::vector<std::string> kScript = {"一行目\\", "二行目\\", "三行目\\"};

class EditorRun : public ::testing::Test, public EditorGame {};

TEST_F(EditorRun, EditEmbedAndSaveWriteTheScriptItsBackupAndTheFolderLog) {
  Start(Crlf(kScript));
  Play(
      "100 menu Developer/Script Editor\n"
      "200 dialog line Memo1 2 二行目を直す\n"
      "300 dialog caret Memo1 1\n"
      "310 dialog text LineBox @bg BG01\n"
      "320 dialog click 埋め込み\n"
      "400 snapshot editing\n"
      "3000 dialog click 保存\n"
      "3100 dialog text Edit1 メモ\n"
      "3200 dialog click Button1\n"
      "3300 snapshot saved\n",
      3500);
  EXPECT_EQ(engine.platform.InputErrors(), 0);
  const auto snapshots = engine.platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 2u);
  const auto editing = nlohmann::json::parse(snapshots[0].state_json)["devtools"]["editor"];
  EXPECT_EQ(editing["open"], true);
  EXPECT_EQ(editing["modified"], true);
  EXPECT_EQ(editing["categories"], kEditPicture | kEditText);
  EXPECT_EQ(editing["caret_line"], 1);
  const auto saved = nlohmann::json::parse(snapshots[1].state_json)["devtools"]["editor"];
  EXPECT_EQ(saved["open"], false);

  const std::string entry = Entry(1, kEditPicture | kEditText, "メモ");
  EXPECT_EQ(Read(script), Crlf({"@bg BG01", "一行目\\", "二行目を直す", "三行目\\", kHistoryStart,
                                entry, kHistoryEnd}));
  EXPECT_EQ(Read(folder / "sub" / "Main.BK1"), Crlf(kScript));
  EXPECT_EQ(Read(folder / "_EDITLOG.TXT"), Crlf({FolderLogLine("Main", entry)}));
  // Only the file found, its backup and the folder log were written.
  EXPECT_FALSE(std::filesystem::exists(folder / "MAIN.S"));
  EXPECT_FALSE(std::filesystem::exists(folder / "sub" / "Main.s.new"));
  // The runner goes on with the saved text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.form->script.script_buffer.data())),
            "@bg BG01");
}

TEST_F(EditorRun, TheHistoryKeepsTheTenNewestEntries) {
  std::vector<std::string> lines = kScript;
  lines.push_back(kHistoryStart);
  for (int n = 12; n >= 1; --n) lines.push_back(";entry " + std::to_string(n));
  lines.push_back(kHistoryEnd);
  Start(Crlf(lines));
  Play(
      "100 menu Developer/Script Editor\n"
      "200 dialog line Memo1 1 ;note\n"
      "3000 dialog click 保存\n"
      "3200 dialog click Button1\n",
      3500);
  std::vector<std::string> expected = kScript;
  expected[0] = ";note";
  expected.push_back(kHistoryStart);
  expected.push_back(Entry(1, kEditComment, kNotePlaceholder));
  for (int n = 12; n >= 4; --n) expected.push_back(";entry " + std::to_string(n));
  expected.push_back(kHistoryEnd);
  EXPECT_EQ(Read(script), Crlf(expected));
}

// With the caret after the text, embedding replaces the line that drew the last scene, and
// only when that line is in the file being edited.
TEST_F(EditorRun, EmbeddingReplacesTheLastSceneLineOnlyInItsOwnScript) {
  Start(Crlf(kScript));
  LayerEditorRecord& record = engine.form->layers.editor;
  const ScriptEditor& editor = engine.form->devtools.editor;
  record.developer_script = engine.form->script.developer_script + 1;
  record.line_start = 11;  // inside line 2: line 1 is 7 bytes and its NUL
  Play(
      "100 menu Developer/Script Editor\n"
      "200 dialog caret Memo1 4\n"
      "210 dialog text LineBox @spr A,B\n"
      "220 dialog click 埋め込み\n",
      250);
  EXPECT_FALSE(editor.Modified()) << "the record is of another script";
  record.developer_script = engine.form->script.developer_script;
  Play("300 dialog click 埋め込み\n", 350);
  EXPECT_TRUE(editor.Modified());
  EXPECT_EQ(editor.LastEditedLine(), 3) << "the first line starting at or after 11";
  EXPECT_EQ(engine.platform.InputErrors(), 0);
}

// Each way a save must not lose or damage what is there.
TEST(EditorFaults, KeepTheFilesAndTheEdits) {
  const std::vector<std::string> unfinished = {"一行目\\", kHistoryStart, ";kept", "二行目\\"};
  struct Fault {
    const char* name;
    std::vector<std::string> file;
    std::string input;            // after the editor opened at 100 and line 1 was changed at 200
    bool blocked_backup = false;  // the oldest backup cannot be dropped
    bool saved = false;           // the script file was rewritten
  };
  const std::vector<Fault> faults = {
      {"cancelling the edit log stays in the editor", kScript,
       "3000 dialog click 保存\n3100 dialog click キャンセル\n"},
      {"a start marker without an end keeps everything after it", unfinished,
       "3000 dialog click 保存\n3100 dialog click Button1\n", false, true},
      // The edit log stays open after the refusal: its cancel button is still there.
      {"a character Shift-JIS cannot hold is refused", kScript,
       "2500 dialog line Memo1 3 \xF0\x9F\x98\x80\n3000 dialog click 保存\n"
       "3100 dialog click Button1\n3200 dialog click キャンセル\n"},
      {"a failed write keeps every file and does not reload", kScript,
       "3000 dialog click 保存\n3100 dialog click Button1\n", true},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    EditorGame game;
    game.Start(Crlf(fault.file));
    if (fault.blocked_backup) {
      std::filesystem::create_directories(game.folder / "sub" / "Main.BK5" / "blocked");
    }
    game.Play("100 menu Developer/Script Editor\n200 dialog line Memo1 1 changed\n" + fault.input,
              3500);
    EXPECT_EQ(game.engine.platform.InputErrors(), 0);
    const std::string now = Read(game.script);
    const ScriptEditor& editor = game.engine.form->devtools.editor;
    if (!fault.saved) {
      EXPECT_EQ(now, Crlf(fault.file));
      EXPECT_TRUE(editor.IsShown());
      EXPECT_TRUE(editor.Modified());
      EXPECT_FALSE(std::filesystem::exists(game.folder / "sub" / "Main.BK1"));
      EXPECT_FALSE(std::filesystem::exists(game.folder / "_EDITLOG.TXT"));
      EXPECT_FALSE(std::filesystem::exists(game.folder / "sub" / "Main.s.new"));
      // The runner still reads the old text.
      EXPECT_EQ(
          std::string(reinterpret_cast<const char*>(game.engine.form->script.script_buffer.data())),
          Sjis(fault.file[0]));
    } else {
      std::vector<std::string> expected = fault.file;
      expected[0] = "changed";
      expected.push_back(kHistoryStart);
      expected.push_back(game.Entry(1, kEditText, kNotePlaceholder));
      expected.push_back(kHistoryEnd);
      EXPECT_EQ(now, Crlf(expected));
    }
    if (fault.blocked_backup) {
      const auto& log = game.engine.platform.DialogLog();
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back().caption, "Script Editor") << "the failure is told";
    }
  }
}

// The box opens with the running line fifth from the top; "10行前からスタート" goes on ten lines
// before it.
TEST_F(EditorRun, OpensAtTheRunningLineAndRestartsTenLinesBack) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 20; ++n) lines.push_back("行" + std::to_string(n) + "\\");
  Start(Crlf(lines));
  std::string input;
  for (int click = 0; click < 14; ++click)
    input += std::to_string(500 + 300 * click) + " click 400 300\n";
  Play(input + "5000 menu Developer/Script Editor\n5100 snapshot opened\n", 5200);
  const auto snapshots = engine.platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  const auto opened = nlohmann::json::parse(snapshots[0].state_json)["devtools"]["editor"];
  // The page waits on line 15; the runner reads line 16 next.
  EXPECT_EQ(engine.Row(1), "  行15");
  EXPECT_EQ(opened["caret_line"], 16);
  EXPECT_EQ(opened["top_line"], 12);
  // The page is cleared; the click it waited for goes on at the new place.
  Play("5200 dialog click 10行前からスタート\n5400 click 400 300\n", 5800);
  EXPECT_FALSE(engine.form->devtools.editor.IsShown());
  EXPECT_EQ(engine.Row(1), "  行6");
  EXPECT_EQ(engine.platform.InputErrors(), 0);
}

// A save that lengthens a line above the resume point goes on at the line that followed it,
// not in the middle of the lengthened one.
TEST_F(EditorRun, AfterEditsAboveTheResumePointTheRunnerGoesOnAtALineStart) {
  Start(Crlf(kScript));
  Play(
      "100 menu Developer/Script Editor\n"
      "200 dialog line Memo1 1 一行目を長く直した\\\n"
      "3000 dialog click 保存\n"
      "3200 dialog click Button1\n"
      "3400 click 400 300\n",
      3800);
  EXPECT_EQ(engine.platform.InputErrors(), 0);
  EXPECT_FALSE(engine.form->devtools.editor.IsShown());
  EXPECT_EQ(engine.Row(1), "  二行目");
}

}  // namespace
}  // namespace tsumugi

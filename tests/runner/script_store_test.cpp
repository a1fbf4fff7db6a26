/*
 * Covers how scripts get into memory and are moved through: loading from the archives into the
 * script or the data buffer, jumping to labels, and listing loose script files in a developer's
 * folder. The tests set positions and flags by hand before a call, so that a value left alone can
 * be told from one that was rewritten.
 */
#include "script/script_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/system_variables.h"
#include "script/developer_folder.h"
#include "settings/developer_settings.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

TEST(LoadScript, Data2ReplacesDataAndAFailedLoadChangesNothing) {
  Engine engine(Scripts{{"main", "from data\n"}, {"other", "x\n"}});
  // The upper-case name still has to answer to "main". The closing zero is part of the member,
  // which is why script_size is 3 further down.
  std::vector<ArchiveMember> data2 = {{"MAIN", {'d', '2', 0}}};
  ASSERT_TRUE(WriteArchive(engine.dir() / "kv_data2.kvl", data2, IndexLayout::kA));
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  EXPECT_STREQ(reinterpret_cast<const char*>(f.script.script_buffer.data()), "d2");
  EXPECT_EQ(f.script.saved.loaded_script_name, "main");

  // Marks the running state before a load that fails. Position, size and name must survive it, but
  // the pending insertion is emptied even then.
  f.script.saved.read_offset = 2;
  f.script.pending_insertion = "abc";
  EXPECT_FALSE(LoadScript(f, "missing", kTargetScript));
  EXPECT_EQ(f.script.saved.read_offset, 2);
  EXPECT_EQ(f.script.saved.script_size, 3);
  EXPECT_EQ(f.script.saved.loaded_script_name, "main");
  EXPECT_TRUE(f.script.pending_insertion.empty());

  // Data-buffer loads leave the running script alone and read line by line.
  f.vars.S[sys::kResumePoint] = 77;
  ASSERT_TRUE(LoadScript(f, "OTHER", kTargetData));
  EXPECT_EQ(f.script.saved.script_size, 3);
  EXPECT_EQ(f.vars.S[sys::kResumePoint], 77);
  // The caller keeps the position: reading "x" moves it past the newline to 2, and at the end of
  // the data the result is an empty string.
  int offset = 0;
  EXPECT_EQ(ReadDataLine(f, offset), "x");
  EXPECT_EQ(offset, 2);
  EXPECT_EQ(ReadDataLine(f, offset), "");
}

TEST(GotoLabel, AMissingLabelGoesOnWithTheNextLine) {
  Engine engine(Scripts{{"main", ":start\nline\n"}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  // ":start" and its newline take 7 bytes, so this is already where the label leads. Both jumps
  // end at offset 7, and only `fetch` tells the found label from the missing one.
  f.script.saved.read_offset = 7;
  f.script.saved.fetch = false;
  GotoLabel(f, "nowhere");
  EXPECT_EQ(f.script.saved.read_offset, 7);
  EXPECT_FALSE(f.script.saved.fetch);
  GotoLabel(f, "START");
  EXPECT_EQ(f.script.saved.read_offset, 7);
  EXPECT_TRUE(f.script.saved.fetch);
}

TEST(DeveloperFolder, ListsLooseScriptsAndAsksAgainWhileNoConfigIsThere) {
  Engine engine(Scripts{{"main", "x\n"}});
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;
  const auto folder = engine.dir() / "scripts";
  std::filesystem::create_directories(folder / "chapter1");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // scan. It lies in a subfolder with an upper-case extension, and both must be accepted.
  std::ofstream(folder / "chapter1" / "A01.S") << "x";
  std::ofstream(folder / "notes.txt") << "x";

  // No _CONFIG.S: the chooser is asked and the headless one cancels.
  f.developer.DBG_SCRIPT_PATH = folder.string();
  DeveloperFolder listed = ScanDeveloperFolder(f);
  EXPECT_EQ(listed.names, std::vector<std::string>{"A01"});

  std::ofstream(folder / "_config.s") << "x";
  listed = ScanDeveloperFolder(f);
  EXPECT_EQ(listed.names.size(), 2u);
  // Searched for by name, since directory iteration promises no order.
  EXPECT_NE(std::find(listed.names.begin(), listed.names.end(), "_config"), listed.names.end());
  EXPECT_EQ(listed.paths.size(), 2u);
}

}  // namespace
}  // namespace tsumugi

// The developer folder: the walk over an author's tree, the forms a loose script can take, and
// developer mode reading a loose file before the archives.

#include "script/developer_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/files.h"
#include "script/script_file.h"
#include "script/script_store.h"
#include "settings/developer_settings.h"
#include "support/engine_harness.h"
#include "support/temp_dir.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;
using testing::TempDir;

// Binary mode keeps CR LF and Shift-JIS bytes exactly as given. The stream is a temporary, so the
// file is closed, and its contents flushed, before the function returns.
void Write(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sorted because a directory walk yields its entries in no fixed order; without it the comparisons
// could fail from one system to the next.
std::vector<std::string> Names(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> names;
  for (const auto& path : paths) names.push_back(path.filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderWalk, SkipsLinksToFoldersAndStopsAtItsLimits) {
  TempDir dir;
  Write(dir / "a/A.S", "x");
  Write(dir / "a/b/B.s", "x");
  Write(dir / "a/b/c/C.S", "x");
  Write(dir / "a/notes.txt", "x");
  // Two links back up the tree once made the walk go round without end.
  std::filesystem::create_directory_symlink(dir.path(), dir / "a/b/up");
  std::filesystem::create_directory_symlink(dir / "a", dir / "a/b/c/up");
  // A link to a file is listed like a file, unlike the two folder links, which are not entered.
  std::filesystem::create_symlink(dir / "a/A.S", dir / "a/LINKED.S");

  // The extension matches without regard to case, so B.s is found for ".S". Each name appears
  // once: following either folder link would list files again.
  EXPECT_EQ(Names(ListFilesWithExtension(dir.path(), ".S")),
            (std::vector<std::string>{"A.S", "B.s", "C.S", "LINKED.S"}));
  // a is the first level and a/b the second, so a limit of 2 still finds B.s but not C.S, which
  // lies in a/b/c.
  EXPECT_EQ(Names(ListFilesWithExtension(dir.path(), ".S", {.max_depth = 2})),
            (std::vector<std::string>{"A.S", "B.s", "LINKED.S"}));
  // Just the count is checked, since which two files come first depends on the walk's order.
  EXPECT_EQ(ListFilesWithExtension(dir.path(), ".S", {.max_files = 2}).size(), 2u);
}

TEST(DeveloperFolder, NamesDropTheExtensionAndMatchWithoutCase) {
  TempDir dir;
  Write(dir / "ch1/Scene01.s", "x");
  const DeveloperFolder folder = ListDeveloperFolder(dir.path().string());
  // names and paths run in parallel: the index Find returns is valid in both. Find compares whole
  // names, so the prefix "scene0" gives -1.
  ASSERT_EQ(folder.names, std::vector<std::string>{"Scene01"});
  EXPECT_EQ(folder.Find("SCENE01"), 0);
  EXPECT_EQ(folder.Find("scene0"), -1);
  EXPECT_EQ(folder.paths[0], (dir / "ch1/Scene01.s").string());
}

// The form's flags are, in order, CR LF line ends, a byte order mark, and a line end after the
// last line. An empty file counts as having that last line end although it has no lines.
struct FormCase {
  const char* name;
  std::string bytes;
  ScriptFileForm form;
  std::vector<std::string> lines;  // UTF-8
};

// Each form reads into the same lines and writes back to the very bytes it came from.
TEST(ScriptFile, ReadsEachFormAndWritesItBackByteForByte) {
  const std::vector<FormCase> cases = {
      {"utf8 lf",
       "一行目\n@bg A\n",
       {TextEncoding::kUtf8, false, false, true},
       {"一行目", "@bg A"}},
      {"utf8 crlf bom, no last line end",
       "\xEF\xBB\xBF一行目\r\n@bg A",
       {TextEncoding::kUtf8, true, true, false},
       {"一行目", "@bg A"}},
      {"shift-jis crlf",
       "\x88\xea\x8d\x73\x96\xda\r\n@bg A\r\n",
       {TextEncoding::kShiftJis, true, false, true},
       {"一行目", "@bg A"}},
      {"empty", "", {TextEncoding::kUtf8, false, false, true}, {}},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptFileText text = DecodeScriptFile(c.bytes);
    EXPECT_EQ(text.form, c.form);
    EXPECT_EQ(text.lines, c.lines);
    EXPECT_EQ(EncodeScriptFile(text.lines, text.form), c.bytes);
    std::string expected_buffer;
    // The engine's buffer is Shift-JIS with a NUL after each line whatever the file's form, so a
    // last line without a line end still gets its NUL.
    for (const std::string& line : c.lines) expected_buffer += *Utf8ToSjis(line) + '\0';
    EXPECT_EQ(ScriptBufferFromFile(c.bytes), expected_buffer);
  }
}

TEST(ScriptFile, RefusesACharacterWithoutAShiftJisFormNamingItsLine) {
  // The emoji is refused for UTF-8 files too, although UTF-8 could hold it, because the script
  // must be convertible to Shift-JIS to run. The reported line counts from 1.
  for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kShiftJis}) {
    ScriptEncodeError error;
    EXPECT_FALSE(EncodeScriptFile({"ok", "also ok", "no \xF0\x9F\x98\x80 here"},
                                  {encoding, true, false, true}, &error));
    EXPECT_EQ(error.line, 3);
  }
  EXPECT_FALSE(ScriptBufferFromFile("\xF0\x9F\x98\x80\n"));
}

TEST(DeveloperMode, LoadsTheFolderFileBeforeTheArchive) {
  Engine engine(Scripts{{"main", "from the archive\n"}, {"other", "archive only\n"}});
  const auto folder = engine.dir() / "dev";
  Write(folder / "_config.S", testing::kTestConfig);
  Write(folder / "sub/MAIN.S", "\x88\xea\r\nloose\r\n");  // Shift-JIS, CR LF
  DeveloperSettings developer;
  developer.DBG_MODE = 1;
  developer.DBG_SCRIPT_PATH = folder.string();
  // The settings have to be on disk before Start for the engine to come up with the developer
  // folder in use.
  ASSERT_TRUE(WriteDeveloperSettings(engine.dir() / "config", developer));
  ASSERT_TRUE(engine.Start().ok);
  TForm1& f = *engine.form;

  // "main" finds sub/MAIN.S, so the lookup ignores case and covers subfolders.
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  // Compares just the script_size bytes in use. The expected string needs its explicit length of 9
  // (2 + 1 + 5 + 1), since without it the string would end at the first NUL.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.script.script_buffer.data()),
                        static_cast<std::size_t>(f.script.saved.script_size)),
            std::string("\x88\xea\0loose\0", 9));
  ASSERT_GE(f.script.developer_script, 0);
  EXPECT_EQ(f.script.developer_folder.paths[static_cast<std::size_t>(f.script.developer_script)],
            (folder / "sub/MAIN.S").string());

  // This name has no loose file, so the archive supplies it and the index returns to -1 instead of
  // keeping the one from the load before.
  ASSERT_TRUE(LoadScript(f, "other", kTargetScript));
  EXPECT_EQ(f.script.developer_script, -1);
}

TEST(ReplaceFile, SixSavesKeepFiveBackupsTheOldestDropped) {
  TempDir dir;
  const auto script = dir / "A.S";
  Write(script, "v0");
  std::vector<std::filesystem::path> backups;
  // The list runs from the newest backup to the oldest.
  for (int n = 1; n <= 5; ++n) backups.push_back(dir / ("A.BK" + std::to_string(n)));
  for (int v = 1; v <= 6; ++v) {
    ASSERT_EQ(ReplaceFileKeepingBackups(script, "v" + std::to_string(v), backups), "");
  }
  EXPECT_EQ(*ReadWholeFile(script), (std::vector<std::uint8_t>{'v', '6'}));
  for (int n = 1; n <= 5; ++n) {
    const auto bytes = ReadWholeFile(backups[static_cast<std::size_t>(n - 1)]);
    ASSERT_TRUE(bytes) << n;
    // After the sixth save the script holds v6, BK1 holds v5 and so on down to v1 in BK5; v0 has
    // been dropped.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "v" + std::to_string(6 - n));
  }
}

TEST(ReplaceFile, AFailedStepKeepsEveryFileAsItWas) {
  TempDir dir;
  const auto script = dir / "A.S";
  Write(script, "old");
  Write(dir / "A.BK1", "older");
  // A folder where the oldest backup would be dropped cannot be removed.
  Write(dir / "A.BK5" / "keep", "x");
  std::vector<std::filesystem::path> backups;
  for (int n = 1; n <= 5; ++n) backups.push_back(dir / ("A.BK" + std::to_string(n)));

  // A non-empty string is the error text; success returns an empty one.
  EXPECT_NE(ReplaceFileKeepingBackups(script, "new", backups), "");
  EXPECT_EQ(*ReadWholeFile(script), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  const auto bk1 = ReadWholeFile(dir / "A.BK1");
  EXPECT_EQ(std::string(bk1->begin(), bk1->end()), "older");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  // The full listing shows that A.BK1 was not left shifted to A.BK2 and that no temporary file
  // stayed behind.
  EXPECT_EQ(left, (std::vector<std::string>{"A.BK1", "A.BK5", "A.S"}));
}

}  // namespace
}  // namespace tsumugi

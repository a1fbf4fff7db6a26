// pack, unpack and list run as processes on small folders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "archive/archive_fixture.h"
#include "archive/archive_index.h"
#include "archive/archive_writer.h"
#include "archive/script_text.h"
#include "support/animation_fixture.h"
#include "support/picture_fixtures.h"
#include "tool_runner.h"

namespace tsumugi {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::Member;
using ::testing::Not;
using testing::RunTool;
using testing::Slurp;
using ::testing::StartsWith;
using testing::TempFolder;

// Runs the tool on folders made for each test and judges it by exit code, printed text and the
// files left behind. Archives come either from pack itself, whose result is read with
// ReadArchiveIndex or fed to list and unpack, or from WriteArchive, which allows a known layout
// and member names picked for the test. Exit code 0 stands for success, 1 for a run that failed on
// its input and 2 for a bad command line.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  testing::WriteFile(path, Bytes(text));
}

// Empty text gives no lines, and a final newline adds no empty one. A carriage return stays part
// of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The commands `tsumugi-tool --help` lists.
std::vector<std::string> ListedCommands(const std::filesystem::path& dir) {
  const testing::ToolRun run = RunTool({"--help"}, dir);
  std::vector<std::string> commands;
  bool in_list = false;
  for (const std::string& line : Lines(run.out)) {
    if (line == "commands:") {
      in_list = true;
    } else if (in_list && line.rfind("  ", 0) == 0) {
      // Takes the first word after the indent: with pack at position 2 the next space is at 6, so
      // 4 characters are cut out. If no space follows, the count is huge and substr stops at the
      // end of the line.
      commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return commands;
}

TEST(ToolTest, EveryCommandHasHelpWithAnExample) {
  TempFolder dir;
  const std::vector<std::string> commands = ListedCommands(dir.path());
  // Guards the loop below: an empty list, say after a change to the help layout, would otherwise
  // pass without running a command.
  EXPECT_THAT(commands, ::testing::IsSupersetOf({"pack", "unpack", "list"}));
  for (const std::string& command : commands) {
    for (const char* ask : {"--help", "-h"}) {
      const testing::ToolRun run = RunTool({command, ask}, dir.path());
      EXPECT_EQ(run.exit_code, 0) << command;
      EXPECT_THAT(run.out, StartsWith("usage: tsumugi-tool " + command)) << command;
      EXPECT_THAT(run.out, HasSubstr("example")) << command;
    }
  }
}

TEST(ToolTest, BadCommandLinesExitWithUsage) {
  TempFolder dir;
  // The files named here do not exist, yet the code must be 2 and not the 1 that pack gives for a
  // missing input, so arguments are judged before files. Less plain rows: --scripts takes no
  // value, and --raw and --scripts exclude each other.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"pack", "scripts"},
      {"pack", "-o", "x.kvl"},
      {"pack", "--bogus", "-o", "x.kvl", "a"},
      {"pack", "--scripts=yes", "-o", "x.kvl", "a"},
      {"unpack", "kv_data.kvl"},
      {"unpack", "-o", "out"},
      {"unpack", "a.kvl", "-o", "out", "--raw", "--scripts"},
      {"list"},
      {"list", "a.kvl", "b.kvl"},
      {"list", "a.kvl", "--layout", "c"},
      {"list", "a.kvl", "--layout"},
  };
  for (const std::vector<std::string>& args : cases) {
    const testing::ToolRun run = RunTool(args, dir.path());
    const std::string shown = args.empty() ? "(none)" : args[0] + " ...";
    EXPECT_EQ(run.exit_code, 2) << shown;
    EXPECT_THAT(run.err, HasSubstr("usage")) << shown;
    EXPECT_THAT(run.out, IsEmpty()) << shown;
  }
}

// In Shift-JIS the second byte of 表 is 0x5C, the code of a backslash, so byte-wise handling could
// confuse it with the real backslash that ends the line above. Shift-JIS tables differ on ① and ～;
// the round trip has to return the same code points.
const std::string kMainScript =
    "; 第一話「はじまり」\n"
    "@bg A012\n"
    "【葵】「おはよう、ございます！」\\\n"
    "表示テスト～①\n";

TEST(ToolTest, ScriptsRoundTripThroughPackAndUnpack) {
  TempFolder dir;
  // A byte-order mark and Windows line ends, as editors leave them.
  std::string windows = "\xEF\xBB\xBF";
  for (const std::string& line : Lines(kMainScript)) windows += line + "\r\n";
  WriteText(dir / "scripts/main.txt", windows);
  // Two of the four files are packed. Neither the subfolder nor the extension reaches the member
  // name EV01. The extension of .backup.txt would be accepted, so it is left out for its leading
  // dot.
  WriteText(dir / "scripts/chapter1/ev01.s", "@end\n");
  WriteText(dir / "scripts/.backup.txt", "skipped\n");
  WriteText(dir / "scripts/notes.md", "not a script\n");

  testing::ToolRun run =
      RunTool({"pack", "--scripts", "-o", "game/kv_data.kvl", "scripts"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("packed 2 members"));
  EXPECT_THAT(run.err, HasSubstr("scripts/notes.md: not a script text file (.txt or .s), skipped"));

  // What the engine reads: negated Shift-JIS lines, each ended by a NUL.
  const ArchiveIndex index = ReadArchiveIndex(dir / "game/kv_data.kvl", IndexLayout::kA);
  EXPECT_THAT(index.names, ElementsAre("EV01", "MAIN"));
  std::optional<std::vector<std::uint8_t>> stored = ReadMember(index, FindMember(index, "main"));
  ASSERT_TRUE(stored);
  // Negation is its own inverse, so a second pass over the stored bytes gives the Shift-JIS text
  // back.
  NegateBytes(stored->data(), stored->size());
  // The expected bytes are made from the text without byte-order mark and carriage returns, so
  // packing must have dropped both.
  EXPECT_EQ(std::string(stored->begin(), stored->end()), *ScriptFromUtf8(kMainScript));

  run = RunTool({"unpack", "game/kv_data.kvl", "-o", "out"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Slurp(dir / "out/MAIN.txt"), kMainScript);
  EXPECT_EQ(Slurp(dir / "out/EV01.txt"), "@end\n");

  // The unpacked files are named MAIN.txt and EV01.txt and lie in one folder, unlike the sources,
  // yet the archive must come out byte for byte the same.
  run = RunTool({"pack", "--scripts", "-o", "again.kvl", "out"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Slurp(dir / "again.kvl"), Slurp(dir / "game/kv_data.kvl"));
}

TEST(ToolTest, CharacterWithoutShiftJisFailsNamingFileAndLine) {
  TempFolder dir;
  WriteText(dir / "scripts/a.txt", "fine\n");
  WriteText(dir / "scripts/smile.txt", "@bg A012\nにこ😀\n");
  // Stands for an archive from an earlier run. It must survive, so pack may not touch its output
  // before the scripts are converted.
  WriteText(dir / "kv_data.kvl", "previous");
  const testing::ToolRun run =
      RunTool({"pack", "--scripts", "-o", "kv_data.kvl", "scripts"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  // Columns count characters, not bytes: に and こ take three bytes each in UTF-8, so a byte count
  // would give 7.
  EXPECT_THAT(run.err, HasSubstr("scripts/smile.txt: line 2, column 3"));
  EXPECT_THAT(run.err, HasSubstr("U+1F600"));
  EXPECT_EQ(Slurp(dir / "kv_data.kvl"), "previous");
}

TEST(ToolTest, PackFailuresNameTheFile) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  TempFolder dir;
  WriteText(dir / (std::string(56, 'n') + ".txt"), "x\n");
  WriteText(dir / "picture.png", "png");
  WriteText(dir / "huge.txt", std::string(262144, 'x'));  // its NUL makes one byte too many
  const Case cases[] = {
      {{"pack", "--scripts", "-o", "k.kvl", std::string(56, 'n') + ".txt"}, "nnnn.txt: member 1"},
      {{"pack", "--scripts", "-o", "k.kvl", "picture.png"}, "picture.png: not a script"},
      {{"pack", "--scripts", "-o", "k.kvl", "huge.txt"}, "huge.txt: the script is 262145 bytes"},
      {{"pack", "-o", "k.kvl", "missing"}, "missing: no such file or folder"},
  };
  for (const Case& c : cases) {
    const testing::ToolRun run = RunTool(c.args, dir.path());
    EXPECT_EQ(run.exit_code, 1) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_FALSE(std::filesystem::exists(dir / "k.kvl")) << c.message;
  }
}

TEST(ToolTest, MediaFilesArePackedAsTheyAreListedAndUnpacked) {
  TempFolder dir;
  // Extensions without a conversion, so the bytes are stored as they are.
  WriteText(dir / "media/bg/a012.dat", "picture bytes");
  WriteText(dir / "media/bg/B001.bin", "\xFF\xD8\xFFjpeg");
  WriteText(dir / "M00.ogg", "OggS....");
  // A folder is walked with its subfolders, a file is taken as given. Files go in byte order of
  // their names, capitals first, which puts B001 before a012 although the member names sort the
  // other way.
  testing::ToolRun run = RunTool({"pack", "-o", "kv_gra.kvl", "media", "M00.ogg"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // The offsets add up: 8 + 3 * 13 = 47 for B001, 47 + 7 = 54 for A012 and 54 + 13 = 67 for M00.
  run = RunTool({"list", "kv_gra.kvl"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Index of three 13-byte records (name width 5) after the 8-byte header.
  EXPECT_THAT(Lines(run.out), ElementsAre("B001\t47\t7", "A012\t54\t13", "M00\t67\t8"));

  run = RunTool({"unpack", "kv_gra.kvl", "-o", "out"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The member names carry no extension, so unpack derives one from the first bytes: FF D8 FF
  // becomes .jpg and OggS becomes .ogg. The plain text matches nothing and gets none.
  EXPECT_EQ(Slurp(dir / "out/A012"), "picture bytes");
  EXPECT_EQ(Slurp(dir / "out/B001.jpg"), "\xFF\xD8\xFFjpeg");
  EXPECT_EQ(Slurp(dir / "out/M00.ogg"), "OggS....");

  run = RunTool({"unpack", "kv_gra.kvl", "-o", "some", "m00", "M00"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Both spellings name the one member M00, so one file is written. The default-made iterator is
  // the end, and distance counts the folder's entries.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "some"), {}), 1);

  // The first name exists and the second does not. Both must be looked up before output starts, or
  // a012 would leave a folder behind.
  run = RunTool({"unpack", "kv_gra.kvl", "-o", "none", "a012", "nosuch"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("no member named nosuch"));
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST(ToolTest, DamagedArchiveIsReportedByListAndUnpack) {
  TempFolder dir;
  ASSERT_TRUE(WriteArchive(dir / "kv_se0.kvl", {Member("S1", "aaaa"), Member("S2", "bbbb")},
                           IndexLayout::kB));
  // The index is 8 bytes and two 11-byte records (name width 3), 30 bytes or 0x1E in all. Cutting
  // there keeps the index whole and removes the data, so the first member's range already fails.
  std::filesystem::resize_file(dir / "kv_se0.kvl", 30);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list", "kv_se0.kvl"},
        std::vector<std::string>{"unpack", "kv_se0.kvl", "-o", "out"}}) {
    const testing::ToolRun run = RunTool(args, dir.path());
    EXPECT_EQ(run.exit_code, 1) << args[0];
    EXPECT_THAT(run.err,
                HasSubstr("kv_se0.kvl: member 1 of 2 (S1): range 0x1E+0x4 runs past the end of "
                          "the file (0x1E bytes)"))
        << args[0];
    EXPECT_THAT(run.out, IsEmpty()) << args[0];
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

TEST(ToolTest, LayoutIsFoundFromTheIndexOrForced) {
  TempFolder dir;
  ASSERT_TRUE(WriteArchive(dir / "scripts.kvl", {Member("MAIN", "a")}, IndexLayout::kA));
  testing::ToolRun run = RunTool({"list", "scripts.kvl"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(Lines(run.out), ElementsAre("MAIN\t68\t1"));

  // Forcing the other layout must end in an error that names the archive, not in a list of made-up
  // members.
  run = RunTool({"list", "--layout", "b", "scripts.kvl"}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("scripts.kvl: "));

  // A script archive under any name unpacks as scripts.
  run = RunTool({"unpack", "scripts.kvl", "-o", "out"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Slurp(dir / "out/MAIN.txt"), "a\n");
}

TEST(ToolTest, UnpackChecksEveryFileNameBeforeWritingAnything) {
  struct Case {
    const char* label;
    std::vector<ArchiveMember> more;  // after a member OK, which would be written first
    const char* already_there;        // a file in the output folder before the run, or nullptr
    std::vector<std::string> flags;
    int exit_code;
    const char* message;
  };
  const ArchiveMember clip{
      "CLIP", testing::MakeAnimation({{kKeyFrame, testing::SolidPicture(16, 16, {1, 2, 3})}}, 50)};
  // Messages count members from 1 and OK is member 1, so the added ones start at 2. Where an
  // expected message begins with a bracket, the printed form of the name is left open.
  const Case cases[] = {
      {"leaves the folder",
       {Member("../EVIL", "bad")},
       nullptr,
       {},
       1,
       "../EVIL) cannot be a file name; nothing was written"},
      {"line break", {Member("A\nB", "bad")}, nullptr, {}, 1, ") cannot be a file name"},
      {"escape", {Member("\x1B[2J", "bad")}, nullptr, {}, 1, ") cannot be a file name"},
      // Both names end in a lone lead byte, so both decode to A and U+FFFD.
      {"same decoded name",
       {Member("A\x81", "x"), Member("A\x82", "y")},
       nullptr,
       {},
       1,
       "member 3 (A\xEF\xBF\xBD) and member 2 would both be written as out/inner/A\xEF\xBF\xBD"},
      {"file already there",
       {Member("B", "new")},
       "B",
       {},
       1,
       "out/inner/B is already there (--force replaces it); nothing was written"},
      {"forced", {Member("B", "new")}, "B", {"--force"}, 0, "unpacked 2 members"},
      {"animation folder already there",
       {clip},
       "CLIP/0000.png",
       {"--png"},
       1,
       "out/inner/CLIP is already there (--force replaces it); nothing was written"},
      // --force replaces files, not a file or a link by a folder.
      {"file where the animation folder goes",
       {clip},
       "CLIP",
       {"--png", "--force"},
       1,
       "out/inner/CLIP is already there and is not a folder; nothing was written"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    std::vector<ArchiveMember> members = {Member("OK", "fine")};
    members.insert(members.end(), c.more.begin(), c.more.end());
    ASSERT_TRUE(WriteArchive(dir / "kv_bgm.kvl", members, IndexLayout::kB)) << c.label;
    if (c.already_there != nullptr) WriteText(dir / "out/inner" / c.already_there, "old");
    // The output folder sits one level down so that ../EVIL would land in out, still inside the
    // temporary folder, where the check below can look for it.
    std::vector<std::string> args = {"unpack", "kv_bgm.kvl", "-o", "out/inner"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const testing::ToolRun run = RunTool(args, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code) << c.label;
    EXPECT_THAT(run.err + run.out, HasSubstr(c.message)) << c.label;
    EXPECT_FALSE(std::filesystem::exists(dir / "out/EVIL")) << c.label;
    // OK comes first and has nothing wrong with it, so it would appear if unpack checked and wrote
    // one member at a time.
    EXPECT_EQ(std::filesystem::exists(dir / "out/inner/OK"), c.exit_code == 0) << c.label;
    if (c.already_there != nullptr) {
      EXPECT_EQ(Slurp(dir / "out/inner" / c.already_there), c.exit_code == 0 ? "new" : "old")
          << c.label;
    }
  }
}

TEST(ToolTest, PackSkipsLinksAndOddFilesWithAWarning) {
  struct Case {
    const char* label;
    std::vector<std::string> flags;
    std::vector<std::string> members;
    std::vector<std::string> warnings;
  };
  // With --follow-links a linked file is named after the link, LINKED, while a linked folder adds
  // its files under their own names, SECRET. A link to nothing is skipped either way, with a
  // different reason.
  const Case cases[] = {
      {"links stay out",
       {},
       {"PLAIN"},
       {"in/dangling: a link (--follow-links packs its target), skipped",
        "in/linked: a link (--follow-links packs its target), skipped",
        "in/linked_folder: a link (--follow-links packs its target), skipped",
        "in/pipe: not a plain file, skipped"}},
      {"links followed",
       {"--follow-links"},
       {"LINKED", "SECRET", "PLAIN"},
       {"in/dangling: a link to nothing, skipped", "in/pipe: not a plain file, skipped"}},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    WriteText(dir / "in/plain", "plain");
    WriteText(dir / "outside/secret", "secret");
    std::filesystem::create_symlink(dir / "outside/secret", dir / "in/linked");
    std::filesystem::create_directory_symlink(dir / "outside", dir / "in/linked_folder");
    std::filesystem::create_symlink(dir / "nowhere", dir / "in/dangling");
    // Opening a named pipe for reading waits for a writer, so pack has to look at the file type
    // first, or the test would hang.
    ASSERT_EQ(mkfifo((dir / "in/pipe").c_str(), 0600), 0);
    std::vector<std::string> args = {"pack", "-o", "kv_se0.kvl", "in"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const testing::ToolRun run = RunTool(args, dir.path());
    ASSERT_EQ(run.exit_code, 0) << c.label << run.err;
    EXPECT_EQ(ReadArchiveIndex(dir / "kv_se0.kvl", IndexLayout::kB).names, c.members) << c.label;
    // The whole of stderr has to match, in whatever order, so one warning too many fails just like
    // a missing one.
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back("tsumugi-tool pack: warning: " + w);
    EXPECT_THAT(Lines(run.err), ::testing::UnorderedElementsAreArray(expected)) << c.label;
  }
}

TEST(ToolTest, RepeatedNamesWarnAndTheFirstWins) {
  TempFolder dir;
  WriteText(dir / "a/SE01.dat", "first");
  // Dropping the extension and raising the case makes SE01 of both files. Pack stores both in
  // argument order, and unpack writes the first.
  WriteText(dir / "b/se01.ogg", "second");
  testing::ToolRun run = RunTool({"pack", "-o", "kv_se0.kvl", "a", "b"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("warning: b/se01.ogg and a/SE01.dat both make member SE01"));

  run = RunTool({"unpack", "kv_se0.kvl", "-o", "out"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("member 2 (SE01) repeats an earlier name"));
  EXPECT_EQ(Slurp(dir / "out/SE01"), "first");
}

TEST(ToolTest, PackingIsDeterministicAndSkipsItsOwnOutput) {
  TempFolder dir;
  for (const char* name : {"c", "a", "B", "d/e"}) WriteText(dir / "in" / name, name);
  ASSERT_EQ(RunTool({"pack", "-o", "in/kv_anim.kvl", "in"}, dir.path()).exit_code, 0);
  const std::string first = Slurp(dir / "in/kv_anim.kvl");
  // This run finds the earlier archive among its inputs. Packing it too would add a member KV_ANIM
  // and change the bytes.
  const testing::ToolRun run = RunTool({"pack", "-o", "in/kv_anim.kvl", "in"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Slurp(dir / "in/kv_anim.kvl"), first);
  EXPECT_THAT(ReadArchiveIndex(dir / "in/kv_anim.kvl", IndexLayout::kB).names,
              ElementsAre("B", "A", "C", "E"));
}

TEST(ToolTest, LongRunsShowProgressEveryTenth) {
  TempFolder dir;
  for (int i = 0; i < 250; ++i) WriteText(dir / "many" / std::to_string(1000 + i), "x");
  const testing::ToolRun run = RunTool({"pack", "-o", "kv_wav1.kvl", "many"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.err);
  // A tenth of 250 files is 25, so the lines run from 25 to 250 in steps of 25, and stderr holds
  // nothing else.
  EXPECT_EQ(lines.size(), 10u);
  EXPECT_THAT(lines, ::testing::Contains("packed 25/250 files"));
  EXPECT_THAT(lines, ::testing::Contains("packed 250/250 files"));
  EXPECT_THAT(run.out, HasSubstr("packed 250 members (250 bytes) into kv_wav1.kvl"));

  const testing::ToolRun few = RunTool({"pack", "-o", "kv_x.kvl", "many/1000"}, dir.path());
  EXPECT_THAT(few.err, Not(HasSubstr("packed")));
}

}  // namespace
}  // namespace tsumugi

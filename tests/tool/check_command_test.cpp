// check reads a game packed by the tool itself and reports each fault once, on its line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_fixture.h"
#include "image/png_io.h"
#include "support/picture_fixtures.h"
#include "tool_runner.h"

namespace tsumugi {
namespace {

using testing::RunTool;
using testing::TempFolder;
using testing::ToolRun;

namespace fs = std::filesystem;

// Builds small games with the tool's own pack command and runs check on them in two forms: the
// packed game folder, or the script sources with --archives pointing at that folder. CleanGame is
// the common base and must give no report. FaultyGame adds the rows of the fault tables to it and
// works out the place and text of each report, and ExpectEachOnce holds that list against the
// output. The last test builds the demo game with its shell script and accepts warnings but no
// errors.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  testing::WriteFile(path, testing::Bytes(text));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The three name lists hold member names without an extension; BuildGame adds .png or .bin. An
// empty list leaves its archive out of the game.
struct GameFiles {
  std::map<std::string, std::string> scripts;  // file name -> UTF-8 text
  std::vector<std::string> pictures;
  std::vector<std::string> effects;
  std::vector<std::string> voices;
};

// A clean little game: a title, a page with a speaker, a voice and an effect, a call into a
// label of another script, a condition, and a choice with its plates.
GameFiles CleanGame() {
  GameFiles game;
  // FaultyGame appends its rows after these three lines and numbers them from 4, so a line added
  // here shifts its expected places.
  game.scripts["_config.txt"] = "TITLE:check\nGAME_ID:check\nNP_TYPE:0\n";
  // What this script names has to exist elsewhere in the game: #EVENING in _bgset.txt, part in
  // sub.txt, flash in effect.txt, and FX as the picture FX_000. A new command here needs its
  // target added too, or the clean game is no longer clean.
  game.scripts["main.txt"] =
      "@bg BG01\n@bg #EVENING\n@spr B01\n>ツムギ\nこんにちは[cv V001]。\\\n@se SE01\n@calc "
      "V001=1;F0010=1\n"
      "@if (V001=1) here\n:here\n@call sub:part\n@select\n{はい\n@go done\n{いいえ\n@chain sub\n}\n"
      ":done\n@effect flash\n@scroll BG01 2 1\n@partsload BG01,#EVENING\n@ptset "
      "0,0,V001+8,8,4,4\n@efxanim FX,50,0\n"
      "@bg_anim 10,BG01,B01,#0101\n@bg_anim END\n@bg_anim OFS,10,0,4,0,#0\n@obj_load 1,B01\n"
      "@obj_set 1,0,0\n@obj_b_make\n@obj_b_end\n@chain STITLE\n";
  game.scripts["sub.txt"] = "@end\n:part\n[?V001]です。\\\n@end\n";
  game.scripts["STITLE.txt"] = "@chain main\n";
  game.scripts["effect.txt"] = ":flash\nF,60,FGGG,60,F,80\n";
  game.scripts["_bgset.txt"] = ":EVENING\nBG01\nB01,10,10\n:END\n";
  // The sys_ pictures are not named by a script: @select needs sys_sw2 and the message window
  // sys_tw, as the faulty game shows by leaving them out.
  game.pictures = {"BG01", "B01", "FX_000", "sys_sw", "sys_sw2", "sys_tw"};
  game.effects = {"SE01"};
  // The voice V001 shares its spelling with the variable V001 that main.txt sets and tests; the
  // tag or command around it decides which is meant.
  game.voices = {"V001"};
  return game;
}

// A failed ASSERT leaves just this helper and marks the test as failed. The caller runs on, so
// later failures may follow from the first one printed.
void Pack(const fs::path& dir, const std::vector<std::string>& args) {
  const ToolRun run = RunTool(args, dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
}

// Writes the sources under DIR/src and packs them with the tool into DIR/game.
void BuildGame(const fs::path& dir, const GameFiles& files) {
  for (const auto& [name, text] : files.scripts) WriteText(dir / "src" / name, text);
  for (const std::string& name : files.pictures) {
    fs::create_directories(dir / "pictures");
    ASSERT_TRUE(
        WritePng(dir / "pictures" / (name + ".png"), testing::SolidPicture(8, 8, {10, 20, 30})));
  }
  // Only the names of sounds matter to the check.
  for (const std::string& name : files.effects) WriteText(dir / "se" / (name + ".bin"), "wave");
  for (const std::string& name : files.voices) WriteText(dir / "voice" / (name + ".bin"), "ogg");
  fs::create_directories(dir / "game");
  Pack(dir, {"pack", "--scripts", "-o", "game/kv_data.kvl", "src"});
  // An empty list creates no source folder, and pack fails on a missing input, so the step is
  // skipped. The scripts are packed in every game.
  if (!files.pictures.empty()) Pack(dir, {"pack", "-o", "game/kv_gra.kvl", "pictures"});
  if (!files.effects.empty()) Pack(dir, {"pack", "-o", "game/kv_se0.kvl", "se"});
  if (!files.voices.empty()) Pack(dir, {"pack", "-o", "game/kv_ogg1.kvl", "voice"});
}

struct Fault {
  const char* line;  // the script line with the fault (the last may go on for more lines)
  const char* kind;  // "error" or "warning"
  const char* message;
};

// One fault a row of the script bad.txt, on the row's first line.
constexpr Fault kScriptFaults[] = {
    {"@bgg BG01", "error", "unknown command '@bgg'"},
    {"@go nowhere", "error", "no label 'nowhere'"},
    {"@call nosuch", "error", "no script 'nosuch'"},
    {"@chain sub:nolabel", "error", "no label 'nolabel' in script"},
    {"@if (V001=1) lost", "error", "no label 'lost'"},
    {"@bg NOPE", "error", "no picture 'NOPE'"},
    {"@bg #DUSK", "error", "no _bgset composite 'DUSK'"},
    {"@spr B01,BNONE", "error", "no picture 'BNONE'"},
    {"@se SENONE", "error", "no sound 'SENONE'"},
    {"@cv VNONE", "error", "no voice 'VNONE'"},
    {"声[cv VLOST]です。", "error", "no voice 'VLOST'"},
    {"@anim ANONE 0 0", "error", "no animation 'ANONE'"},
    {"@movie nothing.mpg", "error", "no movie file 'nothing.mpg'"},
    {"@effect boom", "error", "the script effect has no definition 'boom'"},
    {"名前は[$12]です。", "error", "string variable $12 does not exist"},
    {"!V0x1=2", "error", "is not a valid integer value"},
    {"@mark 90000", "error", "read mark 90000 does not exist"},
    {"@string 12 あ", "error", "string variable $12 does not exist"},
    {"[zzz]文字", "warning", "unknown tag '[zzz]'"},
    {"@roll noroll", "error", "no script 'noroll'"},
    {"@scroll NOPAN 2 1", "error", "no picture 'NOPAN'"},
    {"@partsload BG01, NOPARTS", "error", "no picture 'NOPARTS'"},
    {"@ptset 0,0,V0x1,10,0,0", "error", "is not a valid integer value"},
    {"@efxanim NOFX,50", "error", "no picture 'NOFX_000'"},
    {"@bg_anim 10,BG01,noframe,#0101", "error", "no picture 'NOFRAME'"},
    {"@obj_load 3,NOOBJ", "error", "no picture 'NOOBJ'"},
    {"@obj_b_make NOBACK", "error", "no picture 'NOBACK'"},
    {"@obj_jump 1", "error", "unknown command '@obj_jump'"},
    {"@cjmp 2\n{\n}", "warning", "@cjmp 2 has no such case"},
    {"{:named", "error", "block '{:named' is not closed"},
    {"@select\n{ひとつ", "error", "@select is not closed"},
};

// Lines 4.. of _config.txt, after the clean game's three.
constexpr Fault kConfigFaults[] = {
    {"FOO:1", "warning", "unknown _config key 'FOO'"},
    {"TITLE:again", "warning", "_config key 'TITLE' is set again (line 1"},
    {"TXW_OFS_X:abc", "error", "TXW_OFS_X: 'abc' is not a number"},
    {"NAME:60,誰か,FFF", "error", "speaker 60 does not exist (0 to 59)"},
};

struct Expected {
  std::string prefix;  // "WHERE:LINE: kind: "
  std::string message;
};

// The clean game with bad.txt, the config faults, and without the second choice plate and
// the window skin.
GameFiles FaultyGame(std::vector<Expected>& expected, const std::string& bad,
                     const std::string& config, const std::string& game) {
  // The parameters bad, config and game are the names the report uses for these places. They
  // differ by form: member names such as BAD for a packed game, paths such as src/bad.txt for
  // sources.
  GameFiles files = CleanGame();
  std::string text;
  int line = 1;
  int last_line = 0;
  for (const Fault& fault : kScriptFaults) {
    text += std::string(fault.line) + "\n";
    expected.push_back(
        {bad + ":" + std::to_string(line) + ": " + fault.kind + ": ", fault.message});
    // After the loop this is the line of the @select row, which the choice plate report below
    // relies on; that row must stay last in the table.
    last_line = line;
    const std::string_view row = fault.line;
    line += 1 + static_cast<int>(std::count(row.begin(), row.end(), '\n'));
  }
  files.scripts["bad.txt"] = text;
  for (std::size_t i = 0; i < std::size(kConfigFaults); ++i) {
    files.scripts["_config.txt"] += std::string(kConfigFaults[i].line) + "\n";
    expected.push_back({config + ":" + std::to_string(i + 4) + ": " + kConfigFaults[i].kind + ": ",
                        kConfigFaults[i].message});
  }
  files.pictures = {"BG01", "B01", "FX_000", "sys_sw"};
  // The first @select of the game (scripts are read in name order) is bad.txt's last row.
  expected.push_back({bad + ":" + std::to_string(last_line) + ": error: ",
                      "@select (its choice plates) needs the picture(s) sys_sw2,"});
  // A missing window skin belongs to no script line, so this prefix has no number. The comma that
  // ends the message shows that sys_tw is the last picture in the list.
  expected.push_back(
      {game + ": warning: ", "the message window (its skin) needs the picture(s) sys_tw,"});
  return files;
}

void ExpectEachOnce(const ToolRun& run, const std::vector<Expected>& expected) {
  const std::vector<std::string> lines = Lines(run.out);
  for (const Expected& e : expected) {
    int seen = 0;
    for (const std::string& line : lines) {
      if (line.rfind(e.prefix, 0) == 0 && line.find(e.message) != std::string::npos) ++seen;
    }
    EXPECT_EQ(seen, 1) << e.prefix << e.message << "\nin:\n" << run.out;
  }
  // With each entry found once, equal totals leave no room for unexpected reports, as long as the
  // entries match different lines.
  EXPECT_EQ(lines.size(), expected.size()) << run.out;
}

TEST(CheckCommand, ReportsEveryFaultOfAGameOnceOnItsLine) {
  TempFolder dir;
  std::vector<Expected> expected;
  // A packed game keeps member names and not file names, so the reports are expected under BAD and
  // _CONFIG, without folder or extension.
  BuildGame(dir.path(), FaultyGame(expected, "BAD", "_CONFIG", "game"));
  const ToolRun run = RunTool({"check", "game"}, dir.path());
  EXPECT_EQ(run.exit_code, 1) << run.err;
  ExpectEachOnce(run, expected);
}

TEST(CheckCommand, NamesTheSourceFilesAndEveryLineWithoutAShiftJisForm) {
  TempFolder dir;
  std::vector<Expected> expected;
  BuildGame(dir.path(), FaultyGame(expected, "src/bad.txt", "src/_config.txt", "src"));
  // Added after packing: the tool's pack refuses it, the check names each such line.
  WriteText(dir.path() / "src" / "words.txt", "よし\n絵文字😀\nよし\n🎉\n");
  expected.push_back({"src/words.txt:2: error: ", "has no Shift-JIS form"});
  expected.push_back({"src/words.txt:4: error: ", "has no Shift-JIS form"});
  // The scripts are read from src, while pictures, sounds and voices are looked up in the archives
  // under game.
  const ToolRun run = RunTool({"check", "src", "--archives", "game"}, dir.path());
  EXPECT_EQ(run.exit_code, 1) << run.err;
  ExpectEachOnce(run, expected);
}

TEST(CheckCommand, ACleanGameReportsNothing) {
  TempFolder dir;
  BuildGame(dir.path(), CleanGame());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "game"},
        std::vector<std::string>{"check", "src", "--archives", "game"}}) {
    const ToolRun run = RunTool(args, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Reports go to stdout and the closing count to stderr, so a clean run prints nothing on
    // stdout.
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, ::testing::HasSubstr("0 errors, 0 warnings"));
  }
}

TEST(CheckCommand, ExitsWithOneOnlyForErrors) {
  struct Case {
    const char* label;
    const char* extra_line;  // added to main.txt's top, or nullptr
    std::vector<std::string> args;
    int exit_code;
    // Rows that leave this out keep the pictures. When it is false the list is emptied and
    // BuildGame makes no picture archive.
    bool pictures = true;
  };
  // Warnings alone keep the exit code at 0. Faults in the game and a missing folder give 1, and a
  // wrong command line gives 2, which includes --archives together with a folder that is already a
  // packed game.
  const Case cases[] = {
      {"warnings only", "[zzz]文字", {"check", "game"}, 0},
      {"an error", "@go nowhere", {"check", "game"}, 1},
      {"no picture archive, so no start", nullptr, {"check", "game"}, 1, false},
      {"no such folder", nullptr, {"check", "missing"}, 1},
      {"no folder given", nullptr, {"check"}, 2},
      {"archives for a game folder", nullptr, {"check", "game", "--archives", "game"}, 2},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    GameFiles files = CleanGame();
    if (!c.pictures) files.pictures.clear();
    // The inner brackets make a std::string first; without them two plain character pointers would
    // be added, which does not compile.
    if (c.extra_line != nullptr)
      files.scripts["main.txt"] = c.extra_line + ("\n" + files.scripts["main.txt"]);
    BuildGame(dir.path(), files);
    EXPECT_EQ(RunTool(c.args, dir.path()).exit_code, c.exit_code) << c.label;
  }
}

TEST(CheckCommand, TheDemoGameHasNoErrors) {
  const fs::path build = fs::path(TSUMUGI_TOOL_PATH).parent_path();
  const fs::path source = TSUMUGI_SOURCE_DIR;
  TempFolder dir;
  // The script gets the folder of the built tool and the output folder. Single quotes keep paths
  // with spaces in one piece, and its own output is thrown away, so a failure shows up as the exit
  // status alone.
  const std::string command = "bash '" + (source / "demo/build-demo-game").string() + "' '" +
                              build.string() + "' '" + (dir.path() / "game").string() +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "the demo game could not be built";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "game"},
        std::vector<std::string>{"check", (source / "demo/scripts").string(), "--archives",
                                 "game"}}) {
    const ToolRun run = RunTool(args, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    // Matches the kind field of a report line, so warnings in the demo game do not fail the test.
    EXPECT_THAT(run.out, ::testing::Not(::testing::HasSubstr(": error: "))) << run.out;
  }
}

}  // namespace
}  // namespace tsumugi

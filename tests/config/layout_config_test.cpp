/*
 * Drives the layout parser with small `_config` scripts and checks the fields it fills, the errors
 * it reports and how the engine copes with the resulting numbers. Scripts are written as lists of
 * lines; a helper joins them into the NUL-separated buffer the parser takes and hands back its
 * verdict. Tables of cases feed two parameterised tests, one for scripts that parse and one for
 * scripts that must fail. Key tables pair a key's text with its field and serve both the check
 * that keys don't share fields and the run of a real engine at extreme values.
 */
#include "config/layout_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/system_variables.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

// The data buffer form: every line followed by a NUL.
std::string DataBuffer(const std::vector<std::string>& lines) {
  std::string buffer;
  for (const std::string& line : lines) buffer += line + '\0';
  return buffer;
}

// The buffer dies when this returns, while callers go on to read config and error, so neither may
// point into it.
bool Parse(const std::vector<std::string>& lines, LayoutConfig& config,
           ConfigError* error = nullptr) {
  const std::string buffer = DataBuffer(lines);
  return ParseLayoutConfiguration(reinterpret_cast<const std::uint8_t*>(buffer.data()),
                                  buffer.size(), config, error);
}

// One row of the success table. The check gets the parsed configuration and makes its own
// expectations, so a row can look at whichever fields it needs, including ones that must have
// stayed untouched.
struct ParseCase {
  const char* what;
  std::vector<std::string> lines;
  std::function<void(const LayoutConfig&)> check;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, Reads) {
  LayoutConfig config;
  // A fatal assertion, so the row's check never runs on the result of a failed parse.
  ASSERT_TRUE(Parse(GetParam().lines, config));
  GetParam().check(config);
}

// Each row parses into a fresh configuration, so a field the row's lines don't set is expected to
// be zero, empty or undefined. An ignored line therefore shows as a default value, not as a failed
// parse.
const ParseCase kParseCases[] = {
    {"keys are upper-cased, values kept as written",
     {"title:My Game"},
     [](const LayoutConfig& c) { EXPECT_EQ(c.TITLE, "My Game"); }},
    {"the value is everything after the first colon",
     {"FONT_NAME: MS:Gothic "},
     [](const LayoutConfig& c) { EXPECT_EQ(c.FONT_NAME, " MS:Gothic "); }},
    {"Shift-JIS text stays bytes",
     {"title:\x83\x65\x83\x58\x83\x67"},
     [](const LayoutConfig& c) { EXPECT_EQ(c.TITLE, "\x83\x65\x83\x58\x83\x67"); }},
    {"blanks around a number are forgiven",
     {"txw_ofs_x:  -12 "},
     [](const LayoutConfig& c) { EXPECT_EQ(c.TXW_OFS_X, -12); }},
    {"blanks around a key are part of it, so it is no key",
     {"DEFAULT_NAME :A", " TXW_OFS_Y:5", "TITLE\t:x"},
     [](const LayoutConfig& c) {
       // The three lines are passed over as unknown keys and the parse still succeeds; the fields
       // keep their defaults.
       EXPECT_EQ(c.DEFAULT_NAME, "");
       EXPECT_EQ(c.TXW_OFS_Y, 0);
       EXPECT_EQ(c.TITLE, "");
     }},
    {"a CR left by CR-LF line ends is dropped",
     {"SPD_MAX:5\r", "END\r", "SPD_MAX:6"},
     [](const LayoutConfig& c) { EXPECT_EQ(c.SPD_MAX, 5); }},
    {"speaker colour F80",
     {"NAME:3,Hero,F80"},
     [](const LayoutConfig& c) {
       // Each colour digit fills the high half of one byte, and the first digit goes to the lowest
       // byte: F gives F0, 8 gives 80 and 0 gives 00, hence 0x0080F0. Entry 2 shows that the
       // number is used as the index as written, with no shift by one.
       EXPECT_TRUE(c.NAME[3].defined);
       EXPECT_EQ(c.NAME[3].name, "Hero");
       EXPECT_EQ(c.NAME[3].colour, 0x0080F0);
       EXPECT_FALSE(c.NAME[2].defined);
     }},
    {"speaker colours: empty and GGG are white, lower case folds, a short colour ends in 0",
     {"NAME:4,Other,", "NAME:5,X,GGG", "NAME:6,Y,f8", "NAME:7,Z", "NAME:8,W,9Z1"},
     [](const LayoutConfig& c) {
       // An empty colour field (entry 4) and an absent one (entry 7) both mean white. G stands for
       // a full FF byte. In "f8" the missing third digit counts as 0; in "9Z1" the Z does too,
       // giving the bytes 90, 00 and 10 from the lowest up, so 0x100090.
       EXPECT_EQ(c.NAME[4].colour, 0xFFFFFF);
       EXPECT_EQ(c.NAME[5].colour, 0xFFFFFF);
       EXPECT_EQ(c.NAME[6].colour, 0x0080F0);
       EXPECT_EQ(c.NAME[7].colour, 0xFFFFFF);
       EXPECT_EQ(c.NAME[8].colour, 0x100090);
     }},
    {"speaker entries 0 and 59 exist, -1 and 60 do not",
     {"NAME:0,First,000", "NAME:59,Last,00G", "NAME:60,Out,F00", "NAME:-1,Out,F00"},
     [](const LayoutConfig& c) {
       // Numbers outside 0 to 59 are dropped without failing the parse. Counting the defined
       // entries over the whole table catches an out-of-range line that landed in some other slot.
       // "00G" puts FF in the highest byte, so 0xFF0000.
       EXPECT_EQ(c.NAME[0].name, "First");
       EXPECT_EQ(c.NAME[59].colour, 0xFF0000);
       int defined = 0;
       for (const SpeakerEntry& e : c.NAME) defined += e.defined ? 1 : 0;
       EXPECT_EQ(defined, 2);
     }},
    {"a speaker name in Shift-JIS",
     {"NAME:1,\x8e\xe5\x90\x6c\x8c\xf6,FFF"},
     [](const LayoutConfig& c) { EXPECT_EQ(c.NAME[1].name, "\x8e\xe5\x90\x6c\x8c\xf6"); }},
    {"a quick button with use 0 stores nothing else",
     {"QB_MS:0,1,2,3,4,5,6"},
     [](const LayoutConfig& c) {
       // With use 0 the six numbers that follow are present and valid, yet none is stored.
       EXPECT_EQ(c.qb_use[1], 0);
       EXPECT_EQ(c.qb_width[1], 0);
       EXPECT_EQ(c.qb_colour_y[1], 0);
     }},
    {"quick buttons fill their six tables at the button's number",
     {"QB_MS:1,10,11,12,13,14,15", "qb_a+:2,20,21,22,23,24,25", "QB_S7:1,30,31,32,33,34,35"},
     [](const LayoutConfig& c) {
       // The fields run use, width, height, x, y, colour x, colour y. QB_MS is button 1, QB_A+
       // button 11 and QB_S7 button 19, and use keeps its written value, 2 here, rather than
       // becoming a flag.
       EXPECT_EQ(c.qb_use[1], 1);
       EXPECT_EQ(c.qb_width[1], 10);
       EXPECT_EQ(c.qb_height[1], 11);
       EXPECT_EQ(c.qb_x[1], 12);
       EXPECT_EQ(c.qb_y[1], 13);
       EXPECT_EQ(c.qb_colour_x[1], 14);
       EXPECT_EQ(c.qb_colour_y[1], 15);
       EXPECT_EQ(c.qb_use[11], 2);
       EXPECT_EQ(c.qb_colour_y[11], 25);
       EXPECT_EQ(c.qb_use[19], 1);
       EXPECT_EQ(c.qb_x[19], 32);
       EXPECT_EQ(c.qb_use[12], 0);
     }},
    {"a later use 0 keeps the tables of an earlier line",
     {"QB_AT:1,10,11,12,13,14,15", "QB_AT:0"},
     [](const LayoutConfig& c) {
       // "QB_AT:0" has one field and still parses, because a use of 0 ends the reading of the
       // line. With use 1 the missing fields are an error, as the QB_QS case further down shows.
       EXPECT_EQ(c.qb_use[2], 0);
       EXPECT_EQ(c.qb_width[2], 10);
     }},
    {"lines after END are not read; lower-case end is an unknown key",
     {"SPD_MAX:3", "end", "SPD_DIR:1", "END", "SPD_MAX:9", "TITLE:late"},
     [](const LayoutConfig& c) {
       // SPD_DIR at 1 proves that reading went on past "end"; SPD_MAX at 3 instead of 9 proves
       // that it stopped at "END".
       EXPECT_EQ(c.SPD_MAX, 3);
       EXPECT_EQ(c.SPD_DIR, 1);
       EXPECT_EQ(c.TITLE, "");
     }},
    {"the later line wins",
     {"TITLE:first", "GAME_ID:a", "title:second"},
     [](const LayoutConfig& c) {
       EXPECT_EQ(c.TITLE, "second");
       EXPECT_EQ(c.GAME_ID, "a");
     }},
    {"comment lines, blank lines, lines without a colon and unknown keys are skipped",
     {";TITLE:semicolon", "*TITLE:star", "", "TITLE", "NO_SUCH_KEY:1x", "MAKER:kept"},
     [](const LayoutConfig& c) {
       // The value of an unknown key isn't looked at, so "1x" raises no number error. MAKER comes
       // last to show that the skipped lines don't stop the parse.
       EXPECT_EQ(c.TITLE, "");
       EXPECT_EQ(c.MAKER, "kept");
     }},
    {"list fields split at both ',' and ':'",
     {"PANEL_BASE:10:20", "LOG_WINDOW:1,2:3,4"},
     [](const LayoutConfig& c) {
       // The first colon ends the key and later ones separate fields just as commas do. Text
       // values differ: FONT_NAME keeps its second colon.
       EXPECT_EQ(c.PANEL_BASE, (Pair2{10, 20}));
       EXPECT_EQ(c.LOG_WINDOW, (Rect4{1, 2, 3, 4}));
     }},
    {"the backlog's single numbers take only the first field",
     {"LOG_LINES:7,not a number", "LOG_PITCH:24"},
     [](const LayoutConfig& c) {
       // LOG_LINES is read as a list of which one field is used, so the words after the comma are
       // no fault. A plain number such as TXW_OFS_X takes its whole value and fails on trailing
       // text.
       EXPECT_EQ(c.LOG_LINES, 7);
       EXPECT_EQ(c.LOG_PITCH, 24);
     }},
    {"volume bars go to two tables, scene presets to three consecutive groups",
     {"CFG_VOL1:1,2", "CFG_VOL4:7,8", "CFG_SHASEL2:1,2,3,4,5,6", "CFG_SHASEL3:9,9,9,9,9,-9"},
     [](const LayoutConfig& c) {
       // CFG_VOL1 to CFG_VOL4 map to indexes 0 to 3, the first number going to the x table and the
       // second to the y table. Setting only 1 and 4 leaves zeros between them.
       EXPECT_EQ(c.cfg_vol_x, (std::array<int, 4>{1, 0, 0, 7}));
       EXPECT_EQ(c.cfg_vol_y, (std::array<int, 4>{2, 0, 0, 8}));
       EXPECT_EQ(c.cfg_shasel[0], (std::array<int, 6>{}));
       // CFG_SHASEL2 fills row 1 and CFG_SHASEL3 row 2, six numbers each; row 0 stays zero because
       // no line names it.
       EXPECT_EQ(c.cfg_shasel[1], (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
       EXPECT_EQ(c.cfg_shasel[2][5], -9);
     }},
    {"picture-name pairs; a missing name is empty",
     {"CFG_GRA:sys_cfg,sys_cfg2", "CFG_VOL_KNOB:sys_knob"},
     [](const LayoutConfig& c) {
       EXPECT_EQ(c.CFG_GRA[0], "sys_cfg");
       EXPECT_EQ(c.CFG_GRA[1], "sys_cfg2");
       EXPECT_EQ(c.CFG_VOL_KNOB, "sys_knob");
     }},
    {"extra list fields are ignored",
     {"CFG_VOL_BAR:100,8,99,junk"},
     [](const LayoutConfig& c) {
       // Surplus fields aren't converted at all, so "junk" doesn't fail the line.
       EXPECT_EQ(c.CFG_VOL_BAR, (Pair2{100, 8}));
     }},
};

// gtest numbers the rows from 0, so Config/ParseTest.Reads/2 is the third row of the table;
// inserting a row shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(Config, ParseTest, ::testing::ValuesIn(kParseCases));

// The member pointer lets one loop read any int field of a configuration without naming it.
struct NumberKey {
  const char* key;
  int LayoutConfig::*field;
};
// A key's position here decides the value it is given in the distinct-value test: TXW_OFS_X gets
// 1, TXW_OFS_Y gets 2. A number key missing from the table is not covered by that test or by the
// extreme-value run.
const NumberKey kNumberKeys[] = {
    {"TXW_OFS_X", &LayoutConfig::TXW_OFS_X},
    {"TXW_OFS_Y", &LayoutConfig::TXW_OFS_Y},
    {"TXW_OFS_Y2", &LayoutConfig::TXW_OFS_Y2},
    {"TXW_SIZE_X", &LayoutConfig::TXW_SIZE_X},
    {"TXW_SIZE_Y", &LayoutConfig::TXW_SIZE_Y},
    {"TXW_COLOR_R", &LayoutConfig::TXW_COLOR_R},
    {"TXW_COLOR_G", &LayoutConfig::TXW_COLOR_G},
    {"TXW_COLOR_B", &LayoutConfig::TXW_COLOR_B},
    {"TXW_ALPHA", &LayoutConfig::TXW_ALPHA},
    {"TXW_ALPHA2", &LayoutConfig::TXW_ALPHA2},
    {"FONT_SIZE", &LayoutConfig::FONT_SIZE},
    {"TX_OFS_X", &LayoutConfig::TX_OFS_X},
    {"TX_OFS_Y", &LayoutConfig::TX_OFS_Y},
    {"TX_PITCH_X", &LayoutConfig::TX_PITCH_X},
    {"TX_PITCH_Y", &LayoutConfig::TX_PITCH_Y},
    {"MOJI_MAX_X", &LayoutConfig::MOJI_MAX_X},
    {"MOJI_MAX_Y", &LayoutConfig::MOJI_MAX_Y},
    {"TX2_OFS_X", &LayoutConfig::TX2_OFS_X},
    {"TX2_OFS_Y", &LayoutConfig::TX2_OFS_Y},
    {"TX2_PITCH_X", &LayoutConfig::TX2_PITCH_X},
    {"TX2_PITCH_Y", &LayoutConfig::TX2_PITCH_Y},
    {"MOJI_MAX2_X", &LayoutConfig::MOJI_MAX2_X},
    {"MOJI_MAX2_Y", &LayoutConfig::MOJI_MAX2_Y},
    {"NP_OFS_X", &LayoutConfig::NP_OFS_X},
    {"NP_OFS_Y", &LayoutConfig::NP_OFS_Y},
    {"NP_SZ_X", &LayoutConfig::NP_SZ_X},
    {"NP_SZ_Y", &LayoutConfig::NP_SZ_Y},
    {"NP_TYPE", &LayoutConfig::NP_TYPE},
    {"CLICK_WAIT_OFS_X", &LayoutConfig::CLICK_WAIT_OFS_X},
    {"CLICK_WAIT_OFS_Y", &LayoutConfig::CLICK_WAIT_OFS_Y},
    {"CLICK_WAIT_SIZE_X", &LayoutConfig::CLICK_WAIT_SIZE_X},
    {"CLICK_WAIT_SIZE_Y", &LayoutConfig::CLICK_WAIT_SIZE_Y},
    {"CLICK_WAIT_PAT", &LayoutConfig::CLICK_WAIT_PAT},
    {"CLICK_WAIT_TIMING", &LayoutConfig::CLICK_WAIT_TIMING},
    {"SELECT_Y_POS", &LayoutConfig::SELECT_Y_POS},
    {"SELECT_Y_PITCH", &LayoutConfig::SELECT_Y_PITCH},
    {"SELECT_EXPAND", &LayoutConfig::SELECT_EXPAND},
    {"SELECT_TXT_OY", &LayoutConfig::SELECT_TXT_OY},
    {"SPD_MAX", &LayoutConfig::SPD_MAX},
    {"SPD_OFS_X", &LayoutConfig::SPD_OFS_X},
    {"SPD_OFS_Y", &LayoutConfig::SPD_OFS_Y},
    {"SPD_DOT_OFS_X", &LayoutConfig::SPD_DOT_OFS_X},
    {"SPD_DOT_OFS_Y", &LayoutConfig::SPD_DOT_OFS_Y},
    {"SPD_DOT_SIZE", &LayoutConfig::SPD_DOT_SIZE},
    {"SPD_DIR", &LayoutConfig::SPD_DIR},
    {"SPD_TW", &LayoutConfig::SPD_TW},
    {"PANEL_USE", &LayoutConfig::PANEL_USE},
    {"KVD_GRA", &LayoutConfig::KVD_GRA},
    {"KVD_GJP", &LayoutConfig::KVD_GJP},
    {"KVD_GDT", &LayoutConfig::KVD_GDT},
    {"KVD_WAV", &LayoutConfig::KVD_WAV},
    {"KVD_OGG", &LayoutConfig::KVD_OGG},
    {"KVD_SE", &LayoutConfig::KVD_SE},
    {"KVD_ANIM", &LayoutConfig::KVD_ANIM},
    {"VOLUME1", &LayoutConfig::VOLUME1},
    {"VOLUME2", &LayoutConfig::VOLUME2},
    {"VOLUME3", &LayoutConfig::VOLUME3},
    {"VOLUME4", &LayoutConfig::VOLUME4},
    {"TACHI_TYPE", &LayoutConfig::TACHI_TYPE},
    {"LOG_FONTSIZE", &LayoutConfig::LOG_FONTSIZE},
    {"LOG_PITCH", &LayoutConfig::LOG_PITCH},
    {"LOG_LINES", &LayoutConfig::LOG_LINES},
};

// Group fields differ in type and length, so a member pointer of one type can't cover them. The
// function flattens a group into a vector; called on a default configuration, it also tells how
// many numbers the key takes.
struct GroupKey {
  const char* key;
  std::function<std::vector<int>(const LayoutConfig&)> field;
};

std::vector<GroupKey> GroupKeys() {
  // Turns a member pointer into such a function. The pointer is captured by value because the
  // returned closure outlives this call, and the parentheses in (c.*member).begin() are needed
  // because the dot binds tighter than the member-pointer operator.
  const auto of = [](auto member) {
    return [member](const LayoutConfig& c) {
      return std::vector<int>((c.*member).begin(), (c.*member).end());
    };
  };
  return {
      {"PANEL_BASE", of(&LayoutConfig::PANEL_BASE)},
      {"PANEL_YES", of(&LayoutConfig::PANEL_YES)},
      {"PANEL_NO", of(&LayoutConfig::PANEL_NO)},
      {"CFG_WM_WIN", of(&LayoutConfig::CFG_WM_WIN)},
      {"CFG_WM_FULL", of(&LayoutConfig::CFG_WM_FULL)},
      {"CFG_GM_NORMAL", of(&LayoutConfig::CFG_GM_NORMAL)},
      {"CFG_GM_FAST", of(&LayoutConfig::CFG_GM_FAST)},
      {"CFG_TM_NORMAL", of(&LayoutConfig::CFG_TM_NORMAL)},
      {"CFG_TM_FAST", of(&LayoutConfig::CFG_TM_FAST)},
      {"CFG_MS_STOP", of(&LayoutConfig::CFG_MS_STOP)},
      {"CFG_MS_NONE", of(&LayoutConfig::CFG_MS_NONE)},
      {"CFG_MW_SCENE", of(&LayoutConfig::CFG_MW_SCENE)},
      {"CFG_MW_LOG", of(&LayoutConfig::CFG_MW_LOG)},
      {"CFG_CLOSE", of(&LayoutConfig::CFG_CLOSE)},
      {"CFG_DETAIL", of(&LayoutConfig::CFG_DETAIL)},
      {"CFG_DEFAULT", of(&LayoutConfig::CFG_DEFAULT)},
      {"CFG_VOL_DEFAULT", of(&LayoutConfig::CFG_VOL_DEFAULT)},
      {"CFG_VOL_CVTEST", of(&LayoutConfig::CFG_VOL_CVTEST)},
      {"CFG_AUTO", of(&LayoutConfig::CFG_AUTO)},
      {"CFG_VOL_BAR", of(&LayoutConfig::CFG_VOL_BAR)},
      {"CFG_RIGHT_CLICK", of(&LayoutConfig::CFG_RIGHT_CLICK)},
      {"CFG_HSE", of(&LayoutConfig::CFG_HSE)},
      {"CFG_SOUND", of(&LayoutConfig::CFG_SOUND)},
      {"CFG_SHASEL_SIZE", of(&LayoutConfig::CFG_SHASEL_SIZE)},
      {"LOG_BAR", of(&LayoutConfig::LOG_BAR)},
      {"LOG_BAR_INSIDE", of(&LayoutConfig::LOG_BAR_INSIDE)},
      {"LOG_BAR_UP", of(&LayoutConfig::LOG_BAR_UP)},
      {"LOG_BAR_DOWN", of(&LayoutConfig::LOG_BAR_DOWN)},
      {"LOG_WINDOW", of(&LayoutConfig::LOG_WINDOW)},
  };
}

// Every single-number key reaches its own field: parsed all at once with distinct values, a
// key bound to the wrong field shows as two fields with one value.
TEST(LayoutConfig, EveryNumberKeyHasItsOwnField) {
  const auto& keys = kNumberKeys;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    // Values start at 1, not 0: a key that did nothing would leave its field at 0, and the first
    // entry would then pass unnoticed.
    lines.push_back(std::string(keys[i].key) + ":" + std::to_string(i + 1));
  }
  LayoutConfig config;
  ASSERT_TRUE(Parse(lines, config));
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(config.*keys[i].field, static_cast<int>(i + 1)) << keys[i].key;
  }
}

TEST(LayoutConfig, EveryTextAndGroupKeyHasItsOwnField) {
  struct TextKey {
    const char* key;
    std::string LayoutConfig::*field;
  };
  const TextKey texts[] = {
      {"TITLE", &LayoutConfig::TITLE},
      {"MAKER", &LayoutConfig::MAKER},
      {"MAKER_REG", &LayoutConfig::MAKER_REG},
      {"GAME_ID", &LayoutConfig::GAME_ID},
      {"DEFAULT_NAME", &LayoutConfig::DEFAULT_NAME},
      {"DEFAULT_NAME2", &LayoutConfig::DEFAULT_NAME2},
      {"DEFAULT_NAME3", &LayoutConfig::DEFAULT_NAME3},
      {"DEFAULT_NAME4", &LayoutConfig::DEFAULT_NAME4},
      {"FONT_NAME", &LayoutConfig::FONT_NAME},
      {"CFG_VOL_KNOB", &LayoutConfig::CFG_VOL_KNOB},
      {"CFG_AUTO_KNOB", &LayoutConfig::CFG_AUTO_KNOB},
  };
  const std::vector<GroupKey> groups = GroupKeys();
  std::vector<std::string> lines;
  // The text contains the key's own name, so a value that ends up in the wrong field says which
  // key wrote it.
  for (const TextKey& t : texts) lines.push_back(std::string(t.key) + ":text of " + t.key);
  // Group i holds i*100+1, i*100+2, ...: every field of every group is distinct.
  const auto expected = [](std::size_t i, std::size_t n) {
    // For i = 3 and n = 4 this gives 301, 302, 303 and 304. The step of 100 keeps groups apart as
    // long as none has more than 100 numbers.
    std::vector<int> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(static_cast<int>(i * 100 + k + 1));
    return v;
  };
  for (std::size_t i = 0; i < groups.size(); ++i) {
    std::string line = std::string(groups[i].key) + ":";
    // The count comes from a default configuration, so the line matches the group's size without a
    // second table. Each number is followed by a comma, which leaves an empty surplus field at the
    // end, and surplus fields are ignored.
    for (int v : expected(i, groups[i].field(LayoutConfig{}).size())) {
      line += std::to_string(v) + ",";
    }
    lines.push_back(line);
  }
  LayoutConfig config;
  ASSERT_TRUE(Parse(lines, config));
  for (const TextKey& t : texts) EXPECT_EQ(config.*t.field, std::string("text of ") + t.key);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const auto actual = groups[i].field(config);
    EXPECT_EQ(actual, expected(i, actual.size())) << groups[i].key;
  }
}

// Whatever a game's layout says, the engine computes in range: every numeric key at one of
// these values plays text, a name plate, a choice, auto mode and the backlog (the sanitizer
// build stops at the first overflow).
TEST(LayoutConfig, ExtremeNumbersPlayWithoutOverflow) {
  const int values[] = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  for (const int value : values) {
    const std::string v = std::to_string(value);
    // This script is given to the engine harness as newline-separated text, not as the
    // NUL-separated buffer used above. The double backslash yields a single one followed by a "t",
    // not a tab.
    std::string config = "TITLE:t\nMAKER_REG:Software\\tsumugi-test\nGAME_ID:test\n";
    for (const NumberKey& key : kNumberKeys) config += std::string(key.key) + ":" + v + "\n";
    for (const GroupKey& group : GroupKeys()) {
      config += std::string(group.key) + ":";
      for (std::size_t i = 0; i < group.field(LayoutConfig{}).size(); ++i) config += v + ",";
      config += "\n";
    }
    // A new engine for each value, so neither saved state nor layout carries over from the run
    // before.
    testing::Engine engine(testing::Scripts{
        {"_config", config},
        {"main",
         "【葵】「おはよう」\\\n一頁目の文章です。\\\n@select\n{はい\n!V001=1\n{いいえ\n}\n"
         "二頁目\\\n三頁目\\\n"}});
    ASSERT_TRUE(engine.Start().ok) << v;
    std::string input;
    // Six rounds, at 500, 1000 and so on to 3000 ms, each with a click, a wheel step one way 100
    // ms later and a step back after another 100 ms. The events come out in time order, the last
    // at 3200 ms.
    for (int ms = 500; ms <= 3000; ms += 500) {
      input += std::to_string(ms) + " click 400 300\n" + std::to_string(ms + 100) + " wheel 1\n" +
               std::to_string(ms + 200) + " wheel -1\n";
    }
    std::string error;
    ASSERT_TRUE(engine.platform.LoadInputText(input, &error)) << error;
    // Runs beyond the last input event at 3200 ms, so the script advances from here on without
    // clicks.
    engine.RunFor(3500);
    engine.form->vars.S[sys::kAutoSpeed] = 3;
    engine.RunFor(3000);
    // No value is compared: the run passes by getting this far without a crash or a sanitizer
    // stop.
    SUCCEED() << v;
  }
}

TEST(LayoutConfig, AllQuickButtonKeysInOrder) {
  std::vector<std::string> lines;
  // Buttons count from 1 while the key array counts from 0, hence n - 1. The button's number is
  // written into the fourth field, x, and use must be nonzero or x would not be stored.
  for (int n = 1; n <= kQuickButtonCount; ++n) {
    lines.push_back(std::string(kQuickButtonKeys[n - 1]) + ":1,0,0," + std::to_string(n) +
                    ",0,0,0");
  }
  LayoutConfig config;
  ASSERT_TRUE(Parse(lines, config));
  // Slot 0 belongs to no button and must still be untouched after every key has been read.
  EXPECT_EQ(config.qb_x[0], 0);
  for (int n = 1; n <= kQuickButtonCount; ++n) EXPECT_EQ(config.qb_x[n], n);
}

// What a failing script must report. Lines count from 1, with comments and blank lines included;
// the key is expected in upper case and the value in its raw bytes.
struct ErrorCase {
  std::vector<std::string> lines;
  int line;
  const char* key;
  const char* value;
  const char* message;
};

class ErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTest, FailsNamingKeyAndLine) {
  const ErrorCase& c = GetParam();
  LayoutConfig config;
  config.TITLE = "before";
  ConfigError error;
  EXPECT_FALSE(Parse(c.lines, config, &error));
  EXPECT_EQ(error.line, c.line);
  EXPECT_EQ(error.key, c.key);
  EXPECT_EQ(error.value, c.value);
  EXPECT_EQ(error.message, c.message);
  EXPECT_EQ(config.TITLE, "before") << "a failed parse leaves the configuration as it was";
}

// List keys add the field's number, counted from 1: "QB_QS:1,2,3" lacks its fourth field,
// "PANEL_BASE:10" its second. Too large a number gets a message of its own. The last case
// separates the two encodings: the value stays Shift-JIS, 82 50, while the message holds the same
// character in UTF-8, EF BC 91.
INSTANTIATE_TEST_SUITE_P(
    Config, ErrorTest,
    ::testing::Values(
        ErrorCase{{"TITLE:x", "; note", "txw_ofs_x:12a"},
                  3,
                  "TXW_OFS_X",
                  "12a",
                  "_config line 3: TXW_OFS_X: '12a' is not a number"},
        ErrorCase{
            {"FONT_SIZE:"}, 1, "FONT_SIZE", "", "_config line 1: FONT_SIZE: '' is not a number"},
        ErrorCase{{"SPD_MAX:-"}, 1, "SPD_MAX", "-", "_config line 1: SPD_MAX: '-' is not a number"},
        ErrorCase{{"SPD_MAX:99999999999"},
                  1,
                  "SPD_MAX",
                  "99999999999",
                  "_config line 1: SPD_MAX: '99999999999' is out of range"},
        ErrorCase{{"", "PANEL_BASE:10"},
                  2,
                  "PANEL_BASE",
                  "",
                  "_config line 2: PANEL_BASE: '' (field 2) is not a number"},
        ErrorCase{
            {"QB_QS:1,2,3"}, 1, "QB_QS", "", "_config line 1: QB_QS: '' (field 4) is not a number"},
        ErrorCase{{"NAME:x,Hero,F00"},
                  1,
                  "NAME",
                  "x",
                  "_config line 1: NAME: 'x' (field 1) is not a number"},
        ErrorCase{{"LOG_LINES:,5"},
                  1,
                  "LOG_LINES",
                  "",
                  "_config line 1: LOG_LINES: '' (field 1) is not a number"},
        ErrorCase{{"TITLE:\x83\x65\x83\x58\x83\x67", "TX_OFS_X:\x82\x50"},
                  2,
                  "TX_OFS_X",
                  "\x82\x50",
                  "_config line 2: TX_OFS_X: '\xEF\xBC\x91' is not a number"}));

TEST(LayoutConfig, FaultsAfterEndAreNotRead) {
  LayoutConfig config;
  // END stops the reading before the bad number is looked at, so the parse succeeds and the title
  // is stored.
  EXPECT_TRUE(Parse({"TITLE:ok", "END", "TXW_OFS_X:bad"}, config));
  EXPECT_EQ(config.TITLE, "ok");
}

TEST(LayoutConfig, BufferEdges) {
  LayoutConfig config;
  config.TITLE = "stale";
  // A null pointer is accepted with size 0. The old title has to go, which shows that a successful
  // parse replaces the configuration instead of merging into it.
  EXPECT_TRUE(ParseLayoutConfiguration(nullptr, 0, config, nullptr));
  EXPECT_EQ(config.TITLE, "") << "an empty script leaves every value at zero";

  // The last line may lack its NUL; the parser must stop at the buffer's end.
  const std::string unterminated = std::string("TITLE:a") + '\0' + "SPD_MAX:42";
  // The size passed is 18: seven bytes, the NUL, then ten. std::string keeps a NUL of its own
  // right after them, but that byte lies outside the given size and the parser may not count on
  // it.
  ASSERT_TRUE(ParseLayoutConfiguration(reinterpret_cast<const std::uint8_t*>(unterminated.data()),
                                       unterminated.size(), config, nullptr));
  EXPECT_EQ(config.TITLE, "a");
  EXPECT_EQ(config.SPD_MAX, 42);
}

TEST(LayoutConfig, ArchiveCounts) {
  LayoutConfig config;
  // KVD_GDT gets 9, a value no other key here has, so it would stand out if it reached one of the
  // counts checked below.
  ASSERT_TRUE(Parse(
      {"KVD_GRA:3", "KVD_GJP:1", "KVD_GDT:9", "KVD_WAV:5", "KVD_OGG:2", "KVD_SE:3", "KVD_ANIM:2"},
      config));
  const ArchiveCounts counts = ArchiveCountsOf(config);
  EXPECT_EQ(counts.gra, 3);
  EXPECT_EQ(counts.gjp, 1);
  EXPECT_EQ(counts.wav, 5);
  EXPECT_EQ(counts.ogg, 2);
  EXPECT_EQ(counts.se, 3);
  EXPECT_EQ(counts.anim, 2);
}

}  // namespace
}  // namespace tsumugi

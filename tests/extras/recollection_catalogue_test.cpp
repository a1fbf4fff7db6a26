/*
 * Feeds small scripts, built by DataScript, to the flashback parser and checks the chapters,
 * labels and lines it stores, then passes the parsed catalogue on to the unlock bits and the
 * section grid. One number ties these together: a line's index in the catalogue is also its bit in
 * RecollectionBits and the value a grid cell holds for an unlocked scene. Expected numbers follow
 * from the order of the script lines, so adding a line to Sample shifts those after it.
 */
#include "extras/recollection_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding.h"

namespace tsumugi {
namespace {

// A data script's bytes: Shift-JIS lines, each ended by a NUL.
std::vector<std::uint8_t> DataScript(const std::vector<std::string>& utf8_lines) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& line : utf8_lines) {
    const std::string sjis = *Utf8ToSjis(line);
    bytes.insert(bytes.end(), sjis.begin(), sjis.end());
    bytes.push_back(0);
  }
  return bytes;
}

std::vector<std::string> Labels(const RecollectionCatalogue& c, int chapter) {
  const auto& row = c.sections[static_cast<std::size_t>(chapter)];
  return {row.begin(), row.begin() + c.section_counts[static_cast<std::size_t>(chapter)]};
}

TEST(FlashbackScript, ReadsChaptersAndTheCatalogue) {
  const RecollectionCatalogue c = ParseFlashbackScript(DataScript({
      "; lines before the settings are no chapters",
      ":setting",
      "day1,day1b",
      "",
      "day2",
      ":day1",
      "*morning",
      "Waking,scene01,unused",
      "Loom:scene02",
      ":day1b",
      ":end",
      "after,the,end",
  }));
  // The blank line makes no chapter, and ":day1" ends the settings and begins the list, which
  // leaves two.
  EXPECT_EQ(c.chapter_count, 2);
  EXPECT_EQ(Labels(c, 0), (std::vector<std::string>{":DAY1", ":DAY1B"}));
  EXPECT_EQ(Labels(c, 1), (std::vector<std::string>{":DAY2"}));
  ASSERT_EQ(c.lines.size(), 6u);  // the list part, :END included
  EXPECT_EQ(c.lines[0].text, ":DAY1");
  EXPECT_EQ(c.lines[1].text, "*MORNING");
  EXPECT_EQ(c.lines[2].text, "WAKING");
  EXPECT_EQ(c.lines[2].script, "SCENE01");
  EXPECT_EQ(c.lines[3].script, "SCENE02");  // ':' separates fields too
  EXPECT_EQ(c.lines[5].text, ":END");
  // Of the indices tried only 2 is a scene: 1 is a heading, 0 a label, and 6, one past the last
  // line, must give false too.
  EXPECT_TRUE(c.IsScene(2));
  EXPECT_FALSE(c.IsScene(1));
  EXPECT_FALSE(c.IsScene(0));
  EXPECT_FALSE(c.IsScene(6));
}

TEST(FlashbackScript, ChaptersAndLabelsPastEightAreLeftOut) {
  std::vector<std::string> lines = {":SETTING", "a,b,c,d,e,f,g,h,i,j", "x,,y,"};
  for (int n = 0; n < 9; ++n) lines.push_back("c" + std::to_string(n));
  lines.push_back(":A");
  const RecollectionCatalogue c = ParseFlashbackScript(DataScript(lines));
  // Eleven chapter lines went in: the ten-label line, "x,,y," and c0 to c8. Chapter 7, the eighth,
  // is therefore c5, and c6 to c8 are dropped.
  EXPECT_EQ(c.chapter_count, kMaxChapters);
  EXPECT_EQ(Labels(c, 0).size(), static_cast<std::size_t>(kMaxSections));
  EXPECT_EQ(Labels(c, 0).back(), ":H");
  // Empty fields name no section.
  EXPECT_EQ(Labels(c, 1), (std::vector<std::string>{":X", ":Y"}));
  EXPECT_EQ(Labels(c, 7), (std::vector<std::string>{":C5"}));
}

TEST(FlashbackScript, AnEmptyOrMissingScriptGivesAnEmptyCatalogue) {
  const RecollectionCatalogue c = ParseFlashbackScript({});
  EXPECT_EQ(c.chapter_count, 0);
  EXPECT_TRUE(c.lines.empty());
  // A settings part alone has chapters but no list.
  const RecollectionCatalogue only = ParseFlashbackScript(DataScript({":SETTING", "A"}));
  EXPECT_EQ(only.chapter_count, 1);
  EXPECT_TRUE(only.lines.empty());
}

TEST(FlashbackScript, LinesPastTheLastBitAreLeftOut) {
  std::vector<std::string> lines = {":A"};
  for (int n = 0; n < kRecollectionBits + 10; ++n) lines.push_back("s,S" + std::to_string(n));
  const RecollectionCatalogue c = ParseFlashbackScript(DataScript(lines));
  // One label and kRecollectionBits + 10 scenes went in, so eleven lines are dropped; a line's
  // index is its bit, and these would have none.
  EXPECT_EQ(c.lines.size(), static_cast<std::size_t>(kRecollectionBits));
}

RecollectionCatalogue Sample() {
  return ParseFlashbackScript(DataScript({
      ":SETTING", "A,B",
      ":A",        // 0
      "*heading",  // 1
      "one,S1",    // 2
      "two,S2",    // 3
      "*",         // 4: a row break, never shown
      "three,S3",  // 5
      ":B",        // 6
      "four,S4",   // 7
      "*later",    // 8
      "five,S5",   // 9
      ":END",      // 10
  }));
}

TEST(RecollectionBits, ALoadedSceneUnlocksItselfAndTheHeadingAboveIt) {
  const RecollectionCatalogue c = Sample();
  const struct {
    const char* script;
    std::vector<int> bits;
  } cases[] = {
      {"S2", {1, 3}}, {"S3", {1, 5}},  // past the row break to the heading
      {"S4", {1, 7}},                  // the walk crosses section labels
      {"S5", {8, 9}}, {"A", {}},       // a section label is no scene
      {"S9", {}},
  };
  for (const auto& test : cases) {
    RecollectionBits bits;
    // The return value says whether the script was found as a scene. S3 at 5 shows the walk
    // upwards: 4 is the bare "*", 3 and 2 are scenes, 1 is the heading, so bits 1 and 5 are set.
    EXPECT_EQ(NoteRecollectionScene(c, test.script, bits), !test.bits.empty()) << test.script;
    std::vector<int> set;
    for (int n = 0; n < kRecollectionBits; ++n) {
      if (bits.Test(n)) set.push_back(n);
    }
    EXPECT_EQ(set, test.bits) << test.script;
  }
}

struct Shown {
  int position;
  GridTextKind kind;
  std::string text;
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> ShownTexts(const SectionGrid& grid) {
  std::vector<Shown> shown;
  for (const GridText& t : grid.texts) shown.push_back({t.position, t.kind, SjisToUtf8(t.text)});
  return shown;
}

TEST(SectionGrid, HeadingsTakeWholeRowsAndLockedScenesShowQuestionMarks) {
  const RecollectionCatalogue c = Sample();
  RecollectionBits bits;
  NoteRecollectionScene(c, "S3", bits);
  const SectionGrid grid = LayOutSection(c, ":A", bits);
  using K = GridTextKind;
  // With three columns, the heading takes 0 to 2, the locked scenes 3 and 4, the bare "*" skips to
  // 6 and uses up 6 to 8, and "three" lands on 9.
  EXPECT_EQ(ShownTexts(grid),
            (std::vector<Shown>{{0, K::kHeading, "HEADING"},
                                {3, K::kLocked, "？？？"},
                                {4, K::kLocked, "？？？"},
                                {9, K::kScene, "THREE"}}));  // "*" left row 2 blank
  EXPECT_EQ(grid.cells[9], 5);
  EXPECT_EQ(grid.cells[3], 0);

  // A heading whose bit is clear still takes its row.
  const SectionGrid b = LayOutSection(c, ":B", bits);
  // "four" sits at 0, the heading without a text uses 3 to 5, and "five" lands at 6.
  EXPECT_EQ(ShownTexts(b),
            (std::vector<Shown>{{0, K::kLocked, "？？？"}, {6, K::kLocked, "？？？"}}));
  EXPECT_TRUE(LayOutSection(c, ":NOWHERE", bits).texts.empty());
}

TEST(SectionGrid, NothingLandsPastTheLastCell) {
  std::vector<std::string> lines = {":A"};
  for (int n = 0; n < 200; ++n) lines.push_back("*h" + std::to_string(n));
  const RecollectionCatalogue c = ParseFlashbackScript(DataScript(lines));
  RecollectionBits bits;
  for (int n = 0; n < kRecollectionBits; ++n) bits.Set(n);
  const SectionGrid grid = LayOutSection(c, ":A", bits);
  ASSERT_FALSE(grid.texts.empty());
  // Each heading fills a row, so the last one kept starts at the first cell of the last row.
  EXPECT_EQ(grid.texts.back().position, kGridCells - kGridColumns);
  for (const GridText& t : grid.texts) EXPECT_LT(t.position, kGridCells);
}

}  // namespace
}  // namespace tsumugi

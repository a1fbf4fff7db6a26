/*
 * Checks the layout arithmetic of the rolls without an engine: where a block's lines go in the
 * window, how a line splits into command and argument, and how four corner numbers become a window
 * on the 800x600 screen.
 */
#include "extras/roll_layout.h"

#include <gtest/gtest.h>

namespace tsumugi {
namespace {

TEST(RollLayout, BlocksSitInTheWindowByTheirAlignment) {
  struct Case {
    const char* center;
    std::vector<int> widths;
    std::vector<int> xs;
    int first_y;
  };
  const Case cases[] = {
      {"XY", {100, 200, 50}, {150, 100, 175}, 152},  // (400 - 96) / 2
      {"", {100, 200}, {0, 0}, 0},
      {"r", {100}, {300}, 0},
      {"Ry", {100}, {300}, 184},
      {"X", {500}, {-50}, 0},  // wider than the window: it overhangs both sides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.center);
    // X centres each line by its own width, (400 - 200) / 2 = 100, and R puts it at 400 - 100 =
    // 300. Y centres the whole block: one 32-pixel line starts at (400 - 32) / 2 = 184. Letters
    // count in either case.
    const auto places = PlaceRollBlock(c.widths, 400, 400, ParseCenterLetters(c.center));
    ASSERT_EQ(places.size(), c.widths.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].x, c.xs[i]);
      EXPECT_EQ(places[i].y, c.first_y + kRollLineHeight * static_cast<int>(i));
    }
  }
}

TEST(RollLayout, CommandLinesGiveAnUpperCaseWordAndTheRest) {
  struct Case {
    const char* line;
    bool command;
    const char* word;
    const char* argument;
  };
  const Case cases[] = {{"@gra ROLL01,2", true, "GRA", "ROLL01,2"},
                        {"*WAIT\t30", true, "WAIT", "30"},
                        {"@RESET", true, "RESET", ""},
                        {"@CENTERXYZABC x", true, "CENTERXYZA", "x"},  // ten letters at most
                        {"  原画  ", false, "", ""},
                        {"", false, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Either '@' or '*' opens a command. Letters past the tenth are dropped, yet the argument
    // still begins after the whole word.
    const RollLine line = ParseRollLine(c.line);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.word, c.word);
    EXPECT_EQ(line.argument, c.argument);
  }
}

TEST(RollLayout, TheWindowIsPutRightAndKeptOnTheScreen) {
  struct Case {
    const char* argument;
    PixelRect window;
  };
  const Case cases[] = {{"100,50,700,550", {100, 50, 600, 500}},
                        {"700,550,100,50", {100, 50, 600, 500}},  // corners swapped
                        {"-20,-5,900,700", {0, 0, 800, 600}},     // off the screen
                        {"100,100", {0, 0, 100, 100}},            // missing corners count as 0
                        {"900,700,950,800", {800, 600, 0, 0}}};   // wholly off: nothing left
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // Both corners are limited to the screen, so 900,700,950,800 puts each at 800,600 and leaves
    // no size.
    const PixelRect w = RollWindowOf(c.argument);
    EXPECT_EQ(w.x, c.window.x);
    EXPECT_EQ(w.y, c.window.y);
    EXPECT_EQ(w.width, c.window.width);
    EXPECT_EQ(w.height, c.window.height);
  }
}

}  // namespace
}  // namespace tsumugi

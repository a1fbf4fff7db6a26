// The status screen: which calendar marks a day shows, and the screen opened from its quick
// button over the story, drawn from the variables and closed by a click.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "extras/status_calendar.h"
#include "shell/input.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"
#include "text/quick_buttons.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Drawn;
using testing::Engine;
using testing::PixelAt;
using testing::SolidPicture;
using testing::StackedPicture;

// A mark appears only for a match day before the current day and a result from 1 to 10. The marker
// is the day itself within 1 to 16, otherwise 0.
TEST(StatusCalendar, TheMarkerAndTheResultsOfThePastMatchDays) {
  struct Case {
    const char* name;
    int day;
    std::array<int, kMatches> results;
    int today;
    std::vector<CalendarMark> marks;
  };
  // Each match has a different result, so a result attached to the wrong match day would show.
  const std::array<int, kMatches> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Pairs of day and result, in match order: the nine matches fall on days 1, 2, 4, 5, 7, 8, 10,
  // 12 and 13.
  const std::vector<CalendarMark> every = {{1, 1}, {2, 2},  {4, 3},  {5, 4}, {7, 5},
                                           {8, 6}, {10, 7}, {12, 8}, {13, 9}};
  // On day 6 four matches are past, on days 1, 2, 4 and 5. Their results 0, 10, 0 and 2 leave two
  // marks, {2, 10} and {5, 2}; the entries not written out are 0.
  const Case cases[] = {
      {"the first day", 1, all, 1, {}},
      {"today's match is not past", 2, all, 2, {{1, 1}}},
      {"matches without results show nothing", 6, {0, 10, 0, 2}, 6, {{2, 10}, {5, 2}}},
      {"results outside the marks", 3, {11, -1}, 3, {}},
      {"the last day", 16, all, 16, every},
      {"past the calendar", 17, all, 0, every},
      {"far past it", 400, all, 0, every},
      {"before it", -3, all, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Calendar calendar = CalendarOf(c.day, c.results);
    EXPECT_EQ(calendar.today, c.today);
    EXPECT_EQ(calendar.results, c.marks);
  }
}

// No two colours are equal, so a single pixel tells which picture was drawn there.
constexpr Bgr kStory{70, 70, 70};
constexpr Bgr kBase{10, 20, 30};
constexpr Bgr kToday{0, 0, 250};
constexpr Bgr kResult{0, 250, 0};
constexpr Bgr kGauge{250, 0, 0};
constexpr Bgr kRank{250, 250, 0};

// The status button on the window's row at (470, 565).
constexpr const char* kLayout =
    "TXW_OFS_X:20\nTXW_OFS_Y:420\nTXW_SIZE_X:760\nTXW_SIZE_Y:170\n"
    "QB_S1:1,40,20,450,140,0,0\n";

// V001 is the day, V100 the rank, V111 the gauge value and V303 the result of match 4, so V300
// would be match 1. The result and the rank choose the pictures st_wnr03 and st_rank2.
TEST(StatusScreen, TheQuickButtonOpensItAndAClickGivesTheStoryBack) {
  testing::Pictures pictures = {{"BG", SolidPicture(800, 600, kStory)},
                                {"st_base", SolidPicture(800, 600, kBase)},
                                {"st_today", StackedPicture(20, 10, kToday)},
                                {"st_wnr03", StackedPicture(20, 10, kResult)},
                                {"st_gage", StackedPicture(10, 10, kGauge)},
                                {"st_rank2", StackedPicture(30, 30, kRank)},
                                {"sys_qbtn1", StackedPicture(40, 20, {9, 9, 9})},
                                {"sys_qbtn1_om", StackedPicture(40, 20, {8, 8, 8})},
                                {"sys_qbtn1_on", StackedPicture(40, 20, {7, 7, 7})}};
  // Day 10 (second column, second row); match 4 (day 5) was won with mark 3.
  Engine engine(testing::Scripts{{"main", "@bg BG\n!V100=2\n!V001=10\n!V303=3\n!V111=45\nあ\\\n"},
                                 {"_config", std::string(testing::kTestConfig) + kLayout}},
                pictures);
  ASSERT_TRUE(engine.Start().ok);
  // Gives the script time to show its text and stop at the page wait, the state the screen is
  // opened from and has to return to.
  engine.RunUntil(2000);
  TForm1& f = *engine.form;
  ASSERT_EQ(f.script.saved.wait_state, kWaitPage);
  // Taken before the screen covers the story, to compare with the same pixel after closing.
  const Bgr story = PixelAt(f.PB, 400, 100);

  PBMouseMove(f, 475, 565);
  ASSERT_EQ(f.text.quick.hovered, kQuickStatus);
  PBMouseDown(f, MouseButton::kLeft, 475, 565);
  ASSERT_EQ(f.saved.screen_mode, kScreenStatus);
  EXPECT_TRUE(f.guards.menu_lock);
  EXPECT_FALSE(f.guards.modal_lock);
  EXPECT_EQ(PixelAt(f.PB, 400, 100), kBase);
  // The calendar has two columns of eight days. Day 10 has index 9, so it sits in column 1 (368 to
  // the right) and row 1 (24 down). The added 5 moves the probe inside the mark.
  EXPECT_EQ(PixelAt(f.PB, 34 + 368 + 5, 374 + 24 + 5), Drawn(kToday));
  // Day 5 has index 4: first column, four rows of 24 down.
  EXPECT_EQ(PixelAt(f.PB, 246 + 5, 374 + 4 * 24 + 5), Drawn(kResult));
  EXPECT_EQ(PixelAt(f.PB, 410 + 5, 184 + 5), Drawn(kRank)) << "the rank of map 2";
  // Steps are 14 pixels apart and count from 0, so with 30 drawn, step 29 is the last one lit and
  // step 30 still shows the base.
  EXPECT_EQ(PixelAt(f.PB, 318 + 14 * 29 + 5, 268 + 5), Drawn(kGauge)) << "30 steps of 45";
  EXPECT_EQ(PixelAt(f.PB, 318 + 14 * 30 + 5, 268 + 5), kBase);
  const auto dump = nlohmann::json::parse(f.OnSnapshot())["status"];
  EXPECT_EQ(dump["open"], true);
  EXPECT_EQ(dump["today"], 10);
  EXPECT_EQ(dump["gauge"], 30);
  EXPECT_EQ(dump["rank"], 2);
  EXPECT_EQ(dump["results"], nlohmann::json::parse(R"([{"day": 5, "result": 3}])"));

  PBMouseMove(f, 300, 300);  // moves do nothing here
  EXPECT_EQ(f.saved.screen_mode, kScreenStatus);
  PBMouseDown(f, MouseButton::kRight, 300, 300);
  EXPECT_EQ(f.saved.screen_mode, kScreenStory);
  EXPECT_FALSE(f.guards.menu_lock);
  EXPECT_EQ(f.text.quick.hovered, kQuickNone) << "the pointer left the button meanwhile";
  EXPECT_EQ(PixelAt(f.PB, 400, 100), story);
  // The display copy has to be restored as well as PB, or the two would disagree about what is on
  // screen.
  EXPECT_EQ(PixelAt(f.screens.display, 400, 100), story);
  EXPECT_EQ(f.script.saved.wait_state, kWaitPage) << "the click only closed the screen";
}

}  // namespace
}  // namespace tsumugi

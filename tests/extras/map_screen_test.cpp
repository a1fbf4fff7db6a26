// The map screen played through the headless platform: the three steps with their clicks at
// known places, going back, the tick's re-hover, the repaint, and maps that lack their data.

#include "extras/map_screen.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/system_variables.h"
#include "extras/map_control.h"
#include "save/save_game.h"
#include "script/command_table.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "support/effect_fixture.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Drawn;
using testing::Engine;
using testing::Pictures;
using testing::PixelAt;
using testing::ScreenPixel;
using testing::Scripts;
using testing::SolidPicture;
using testing::StackedPicture;

// Each look has a colour of its own, so a single pixel tells which picture was drawn there.
// Channels are in blue, green, red order.
constexpr Bgr kMap{40, 40, 40};
constexpr Bgr kLit{200, 200, 200};
constexpr Bgr kRow{120, 0, 0};
constexpr Bgr kRowLit{0, 120, 0};
constexpr Bgr kConfirm{30, 60, 90};
constexpr Bgr kOk{10, 200, 10};
constexpr Bgr kOkLit{10, 250, 250};
constexpr Bgr kReturn{200, 10, 10};

// Area 1 (blue) on the right, area 2 (red) on the left, a white patch and area 4 (green),
// which has no choices.
struct Patch {
  // Top left corner of a square with sides of kPatch pixels.
  int x, y;
  Bgr colour;
};
// Covers x 600 to 699 and y 100 to 199, so the pointer position (650, 150) used below is its
// middle.
constexpr Patch kArea1{600, 100, {255, 0, 0}};
constexpr Patch kArea2{100, 100, {0, 0, 255}};
constexpr Patch kWhite{300, 100, {255, 255, 255}};
constexpr Patch kArea4{400, 400, {0, 255, 0}};
constexpr int kPatch = 100;

// The colour is passed separately from the patch because the hit map needs the patch's own colour
// while the masks need white in the same place.
void Fill(Picture& p, const Patch& patch, Bgr colour) {
  for (int y = patch.y; y < patch.y + kPatch; ++y) {
    for (int x = patch.x; x < patch.x + kPatch; ++x) {
      std::copy(colour.begin(), colour.end(), p.Row(y) + x * 3);
    }
  }
}

// The hit map and the masks are filled from the same patches, so the place that selects an area is
// also the place that lights up. Area 4 gets no mask because it never becomes selectable.
Pictures MapPictures() {
  Picture hit_map(800, 600);
  for (const Patch& p : {kArea1, kArea2, kWhite, kArea4}) Fill(hit_map, p, p.colour);
  Picture mask1(800, 600);
  Fill(mask1, kArea1, {255, 255, 255});
  Picture mask2(800, 600);
  Fill(mask2, kArea2, {255, 255, 255});
  return {{"tr_base1a", SolidPicture(800, 600, kMap)},
          {"tr_base1b", SolidPicture(800, 600, kLit)},
          {"tr_hitmap", hit_map},
          {"tr_mask11", mask1},
          {"tr_mask12", mask2},
          {"tr_sel", StackedPicture(236, 45, kRow)},
          {"tr_sel_om", StackedPicture(236, 45, kRowLit)},
          {"tr_confirm", StackedPicture(800, 600, kConfirm)},
          {"tr_ok", SolidPicture(128, 32, kOk)},
          {"tr_ok_om", SolidPicture(128, 32, kOkLit)},
          {"tr_ret", SolidPicture(128, 32, kReturn)},
          {"tr_ret_om", SolidPicture(128, 32, {250, 250, 10})}};
}

// Area 4's only row depends on flag 9, which is not set in these tests, so the area has a hit
// colour but no choices.
constexpr const char* kMapControl = ":1\n1,市場,11\n1,糸屋,12\n2,川辺,21\n4,,1,9\n:END\n";
// V010 becomes 1 only after @map has finished, which lets the tests see that the script went on.
constexpr const char* kMain = "@map\n!V010=1\n終わり\\\n";

Engine MapGame(Pictures pictures = MapPictures(), const char* map_control = kMapControl) {
  return Engine(Scripts{{"main", kMain}, {"mapctrl", map_control}}, pictures);
}

nlohmann::json MapOf(const HeadlessSnapshot& shot) {
  return nlohmann::json::parse(shot.state_json)["map"];
}

// Area 1's list lies at (471, 294), 45 rows; area 2's at (119, 314). OK at (266, 382).
constexpr const char* kSteps =
    "1000 move 650 150\n"
    "1040 snapshot hover\n"
    "1100 press 650 150\n1120 release 650 150\n"
    "1160 move 475 340\n"
    "1200 snapshot list\n"
    "1300 press 475 340\n"
    "1330 snapshot blink_normal\n"
    "1385 snapshot blink_lit\n"
    "1400 release 475 340\n"
    "2000 move 150 150\n"
    "2050 press 150 150\n2070 release 150 150\n"
    "2100 move 125 320\n"
    "2150 snapshot second\n"
    "2200 press 125 320\n2220 release 125 320\n"
    "3000 move 300 390\n"
    "3050 snapshot confirm\n"
    "3100 press 300 390\n3120 release 300 390\n";

// One input script takes the screen through both choices and the confirmation. The snapshots come
// back in the order they were taken, and the form is examined after the run for what the choices
// left behind.
TEST(MapScreen, TwoChoicesAndTheirConfirmationThroughClicksAtKnownPlaces) {
  Engine engine = MapGame();
  engine.platform.SetClockStart({2026, 12, 24, 21, 0, 0});
  const auto shots = testing::RunWithSnapshots(engine, kSteps, 5000);
  ASSERT_EQ(shots.size(), 6u);

  const HeadlessSnapshot& hover = shots[0];
  EXPECT_EQ(MapOf(hover)["step"], 1);
  EXPECT_EQ(MapOf(hover)["area"], 1);
  EXPECT_EQ(ScreenPixel(hover, 650, 150), Drawn(kLit)) << "the area is lit through its mask";
  // This point is in area 2, which must stay dark while area 1 is hovered.
  EXPECT_EQ(ScreenPixel(hover, 150, 150), kMap);

  const HeadlessSnapshot& list = shots[1];
  // The list starts at y 294 with rows 45 high: (340 - 294) / 45 = 1, the second row, which the
  // state counts from 1.
  EXPECT_EQ(MapOf(list)["row"], 2);
  EXPECT_EQ(MapOf(list)["first"], "糸屋") << "hovering the row already chose it";
  EXPECT_EQ(nlohmann::json::parse(list.state_json)["S"][sys::kFirstMapChoice], 12);
  EXPECT_EQ(ScreenPixel(list, 475, 340), Drawn(kRowLit));
  EXPECT_EQ(ScreenPixel(list, 475, 300), Drawn(kRow));
  // (390 - 294) / 45 = 2 would be a third row, so the bare map must show here.
  EXPECT_EQ(ScreenPixel(list, 475, 390), kMap) << "two rows only";

  // Both snapshots fall between the press at 1300 and the release at 1400, with the pointer still,
  // so only the blink can change the pixel.
  EXPECT_EQ(ScreenPixel(shots[2], 475, 340), Drawn(kRow)) << "the blink's normal look";
  EXPECT_EQ(ScreenPixel(shots[3], 475, 340), Drawn(kRowLit)) << "and its highlighted one";

  const HeadlessSnapshot& second = shots[4];
  EXPECT_EQ(MapOf(second)["step"], 2);
  EXPECT_EQ(MapOf(second)["area"], 2);
  EXPECT_EQ(MapOf(second)["row"], 1);
  EXPECT_EQ(MapOf(second)["second"], "川辺");
  EXPECT_EQ(nlohmann::json::parse(second.state_json)["S"][sys::kSecondMapChoice], 21);

  const HeadlessSnapshot& confirm = shots[5];
  EXPECT_EQ(MapOf(confirm)["step"], 3);
  EXPECT_EQ(ScreenPixel(confirm, 300, 390), kOkLit);
  EXPECT_EQ(ScreenPixel(confirm, 450, 390), kReturn);
  EXPECT_EQ(ScreenPixel(confirm, 50, 50), Drawn(kConfirm));

  TForm1& f = *engine.form;
  EXPECT_EQ(f.saved.screen_mode, kScreenStory);
  EXPECT_EQ(f.map.step, kMapHidden);
  EXPECT_EQ(f.vars.V[10], 1) << "the script went on after @map";
  // The flag's row index counts from 0, so the second row is index 1. The first row, index 0, was
  // not chosen and must stay clear.
  EXPECT_TRUE(f.vars.F.Test(MapChoiceFlag(1, 1, 1)));
  EXPECT_TRUE(f.vars.F.Test(503)) << "area 2, row 1 of map 1";
  EXPECT_FALSE(f.vars.F.Test(MapChoiceFlag(1, 1, 0)));
}

// Calls the mouse handlers directly on a running engine, so that a test can look at the form
// between two events.
class MapSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Start().ok);
    // Gives the script time to reach @map; every test here starts with the map already open.
    engine_.RunUntil(800);
    ASSERT_EQ(f().saved.screen_mode, kScreenMap);
  }
  TForm1& f() { return *engine_.form; }
  void Move(int x, int y) { PBMouseMove(f(), x, y); }
  void Click(int x, int y, MouseButton button = MouseButton::kLeft) {
    // The move comes first because hovering is what sets the area or the row under the pointer.
    PBMouseMove(f(), x, y);
    PBMouseDown(f(), button, x, y);
    PBMouseUp(f(), button, x, y);
  }
  // Opens area 1's list and takes its first row, as y 300 is 6 below the list's top at 294. The
  // screen is then at the second step.
  void ChooseFirst() {
    Click(650, 150);
    Click(475, 300);
  }
  // Needs the second step. It opens area 2's list and takes its first row, 6 below the top at 314,
  // which leads to the confirmation.
  void ChooseSecond() {
    Click(150, 150);
    Click(125, 320);
  }

  Engine engine_ = MapGame();
};

// The right button undoes one thing at a time: an open list closes first and the step stays, and
// only the next press goes back a step. From the confirmation it returns to the second choice,
// while the return button goes all the way to the first.
TEST_F(MapSteps, TheRightButtonAndTheReturnButtonStepBack) {
  ChooseFirst();
  Click(150, 150);
  ASSERT_TRUE(f().map.list_shown);
  Click(10, 10, MouseButton::kRight);
  EXPECT_EQ(f().map.step, kMapSecond);
  EXPECT_FALSE(f().map.list_shown);
  Click(10, 10, MouseButton::kRight);
  EXPECT_EQ(f().map.step, kMapFirst);

  ChooseFirst();
  ChooseSecond();
  ASSERT_EQ(f().map.step, kMapConfirm);
  Click(10, 10, MouseButton::kRight);
  EXPECT_EQ(f().map.step, kMapSecond);
  ChooseSecond();
  Click(450, 390);  // return
  EXPECT_EQ(f().map.step, kMapFirst);
  EXPECT_EQ(f().saved.screen_mode, kScreenMap);
  EXPECT_EQ(f().map.area, 0);
}

// The two patches fail for different reasons: white is no area's colour, while green means area 4,
// whose only row is left out.
TEST_F(MapSteps, AreasWithoutChoicesAndTheNoAreaColoursSelectNothing) {
  for (const Patch& p : {kWhite, kArea4}) {
    Move(p.x + 50, p.y + 50);
    EXPECT_EQ(f().map.area, 0);
    Click(p.x + 50, p.y + 50);
    EXPECT_FALSE(f().map.list_shown);
  }
}

TEST_F(MapSteps, TheTickHoversAgainUnderAStillPointer) {
  Click(650, 150);
  ASSERT_TRUE(f().map.list_shown);
  // Closes the list and clears the area while the pointer stays over area 1.
  PBMouseDown(f(), MouseButton::kRight, 650, 150);  // no move comes with it
  ASSERT_EQ(f().map.area, 0);
  // Lets 16 * 20 + 40 = 360 ms pass without any pointer event, so the area can come back only
  // through the tick.
  engine_.RunFor(16 * 20 + 40);
  EXPECT_EQ(f().map.area, 1);
  EXPECT_EQ(PixelAt(f().PB, 650, 150), Drawn(kLit));
}

TEST_F(MapSteps, ARepaintKeepsTheHighlightedRow) {
  Click(650, 150);
  Move(475, 300);
  ASSERT_EQ(f().map.row, 1);
  // Blanks the screen so that the pixels checked below must come from the repaint.
  std::fill(f().PB.pixels.begin(), f().PB.pixels.end(), 0);
  PBPaint(f());
  EXPECT_EQ(PixelAt(f().PB, 475, 300), Drawn(kRowLit));
  EXPECT_EQ(PixelAt(f().PB, 475, 340), Drawn(kRow));
}

// Only a missing section keeps the map closed, and the script then runs on. Missing or undersized
// pictures still let it open, though without a usable hit map no area can be selected.
TEST(MapScreen, MissingDataIsMendedOrPassedOver) {
  struct Case {
    const char* name;
    const char* map_control;
    const char* left_out;  // a picture the game lacks
    bool opens;
  };
  Picture small = SolidPicture(10, 10, {255, 0, 0});
  const Case cases[] = {
      {"no section for the map", ":2\n1,市場,11\n:END\n", nullptr, false},
      {"no hit map", kMapControl, "tr_hitmap", true},
      {"a small hit map", kMapControl, "small", true},
      {"no map picture", kMapControl, "tr_base1a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pictures pictures = MapPictures();
    // "small" is not a picture's name but a marker: the hit map is replaced by the 10 by 10 one
    // instead of being removed.
    if (c.left_out != nullptr && std::string(c.left_out) == "small") {
      pictures["tr_hitmap"] = small;
    } else if (c.left_out != nullptr) {
      pictures.erase(c.left_out);
    }
    Engine engine = MapGame(pictures, c.map_control);
    ASSERT_TRUE(engine.Start().ok);
    engine.RunUntil(800);
    TForm1& f = *engine.form;
    if (!c.opens) {
      EXPECT_EQ(f.saved.screen_mode, kScreenStory);
      EXPECT_EQ(f.vars.V[10], 1) << "the script goes on";
      continue;
    }
    ASSERT_EQ(f.saved.screen_mode, kScreenMap);
    EXPECT_EQ(f.PB.width, 800);
    PBMouseMove(f, 650, 150);
    // Of the cases that open, only the one without the map picture keeps a full hit map; in the
    // small one (650, 150) lies outside.
    const bool hit_map = c.left_out == nullptr || std::string(c.left_out) == "tr_base1a";
    EXPECT_EQ(f.map.area, hit_map ? 1 : 0);
  }
}

TEST(MapScreen, ALoadOnTheMapLetsItGo) {
  Engine engine(Scripts{{"main", "あ\\\n@map\n"}, {"mapctrl", kMapControl}}, MapPictures());
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(300);
  TForm1& f = *engine.form;
  // Saving is prepared by hand: the lock is cleared and saving is allowed before the quick save.
  f.vars.S[sys::kSaveLoadLock] = 0;
  f.vars.S[sys::kSavingAllowed] = 1;
  ASSERT_TRUE(QuickSave(f));
  // The save was made at the story's first page; this click moves on to @map, so the load has to
  // leave an open map.
  PBMouseDown(f, MouseButton::kLeft, 10, 10);
  engine.RunFor(1000);
  ASSERT_EQ(f.saved.screen_mode, kScreenMap);
  ASSERT_TRUE(QuickLoad(f));
  EXPECT_EQ(f.saved.screen_mode, kScreenStory);
  EXPECT_EQ(f.map.step, kMapHidden);
  EXPECT_TRUE(f.map.pictures.normal.empty());
}

TEST(MapScreen, ChgprmShowsTheDisplayBuffer) {
  Engine engine(Scripts{{"main", "終わり\\\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(300);
  TForm1& f = *engine.form;
  f.screens.display = SolidPicture(800, 600, {1, 2, 3});
  // Makes sure the colour is not on the screen beforehand, or the last check would prove nothing.
  ASSERT_NE(PixelAt(f.PB, 400, 300), (Bgr{1, 2, 3}));
  char line[] = "@chgprm";
  // Matching takes the name without its @, while dispatching takes the whole line.
  const int index = MatchCommand(line + 1);
  ASSERT_GE(index, 0);
  EXPECT_EQ(DispatchCommand(f, index, line), kYield);
  // No frame runs after the dispatch, so the command itself must have put the buffer on the
  // screen.
  EXPECT_EQ(PixelAt(f.PB, 400, 300), (Bgr{1, 2, 3}));
}

}  // namespace
}  // namespace tsumugi

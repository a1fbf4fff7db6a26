// @shake and DrawShifted, @scroll across a large picture.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "graphics/screen_effects.h"
#include "support/effect_fixture.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::ScreenPixel;
using testing::Scripts;
using testing::SolidPicture;

constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kGrey{90, 90, 90};

// How far the screen is shifted: columns of black at the left (+) or right (-), rows at the top
// (+) or bottom (-), on a grey display.
struct Shift {
  int dx = 0;
  int dy = 0;
  bool operator==(const Shift&) const = default;
};

// Measures along row 300 and column 400, the middle of the screen, so a small shift on one axis
// does not blacken the line probed for the other. It relies on the display having no black of its
// own.
Shift ShiftOf(const std::vector<std::uint8_t>& screen) {
  const auto black = [&screen](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 3;
    return screen[at] == 0 && screen[at + 1] == 0 && screen[at + 2] == 0;
  };
  Shift s;
  while (s.dx < 800 && black(s.dx, 300)) ++s.dx;
  // Nothing black at the left, so the count runs inwards from the right edge: with columns 792 to
  // 799 black it stops at -8.
  if (s.dx == 0) {
    while (-s.dx < 800 && black(799 + s.dx, 300)) --s.dx;
  }
  while (s.dy < 600 && black(400, s.dy)) ++s.dy;
  if (s.dy == 0) {
    while (-s.dy < 600 && black(400, 599 + s.dy)) --s.dy;
  }
  return s;
}

std::vector<Shift> Shifts(const std::vector<HeadlessSnapshot>& shots) {
  std::vector<Shift> shifts;
  for (const HeadlessSnapshot& shot : shots) shifts.push_back(ShiftOf(shot.screen));
  return shifts;
}

Pictures GreyBackground() { return {{"A01", SolidPicture(800, 600, kGrey)}}; }

// The sign follows bit 1 of the amplitude itself: 10, 6 and 2 have it set and shift to the
// positive side, 8 and 4 have it clear and shift to the negative. Each snapshot is taken 15 ms
// into its 30 ms period.
TEST(Shake, AmplitudesFallByTwoEachPeriodWithTheSignFromBitOne) {
  Engine engine(Scripts{{"main", "@gra A01,4\n@shake 1,10,30\n!V001=1\n"}}, GreyBackground());
  // Starts at 20 ms: 10, 8, 6, 4, 2 at 20, 50, 80, 110, 140 ms, then the plain display.
  const auto shots = testing::RunWithSnapshots(
      engine,
      "35 snapshot a\n65 snapshot b\n95 snapshot c\n125 snapshot d\n155 snapshot e\n"
      "185 snapshot f\n",
      400);
  EXPECT_EQ(Shifts(shots), (std::vector<Shift>{{10, 0}, {-8, 0}, {6, 0}, {-4, 0}, {2, 0}, {0, 0}}));
  EXPECT_EQ(engine.form->vars.V[1], 1);
}

// The default amplitude is 20, which has bit 1 clear and so starts at -20. The tenth and last
// amplitude, 2, is shown from 20 + 9 * 50 = 470 ms to 520 ms, around the snapshot at 495.
TEST(Shake, TheDefaultsShakeVerticallyTenTimesFiftyMillisecondsApart) {
  Engine engine(Scripts{{"main", "@gra A01,4\n@shake 0\n!V001=1\n"}}, GreyBackground());
  const auto shots =
      testing::RunWithSnapshots(engine, "45 snapshot a\n95 snapshot b\n495 snapshot c\n", 800);
  EXPECT_EQ(Shifts(shots), (std::vector<Shift>{{0, -20}, {0, 18}, {0, 2}}));
  const auto last = nlohmann::json::parse(shots[2].state_json);
  // The script waits for the shake, so the assignment after it has not run at 495 ms.
  EXPECT_EQ(last["V"][1], 0);
  EXPECT_EQ(engine.form->vars.V[1], 1);
}

// Falling by 2 every millisecond, the amplitude as written would need a billion periods. From 800,
// the screen's width, it takes 400, well within the 2000 ms run.
TEST(Shake, AHugeAmplitudeIsClampedToTheScreen) {
  Engine engine(Scripts{{"main", "@gra A01,4\n@shake 2,2000000000,1\n!V001=1\n"}},
                GreyBackground());
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(2000);
  EXPECT_EQ(engine.form->vars.V[1], 1);
}

// A shift of (-5, 3) moves the picture left and down, which uncovers columns 795 to 799 and rows 0
// to 2, so both corners are black. A shift of a full screen or more leaves nothing of the picture,
// and the value of -2000000000 checks that the clipping copes with extreme numbers.
TEST(Shake, ShiftedDrawsFillTheUncoveredStripsBlack) {
  Engine engine(Scripts{{"main", "@gra A01,4\n"}}, GreyBackground());
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(100);
  TForm1& f = *engine.form;
  struct Case {
    int dx, dy;
    Bgr at_0_0, at_799_599;
  };
  for (const Case c : {Case{-5, 3, kBlack, kBlack}, Case{5, -3, kBlack, kBlack},
                       Case{0, 0, kGrey, kGrey}, Case{800, 0, kBlack, kBlack},
                       Case{0, -600, kBlack, kBlack}, Case{-2000000000, 0, kBlack, kBlack}}) {
    SCOPED_TRACE(c.dx);
    DrawShifted(f, c.dx, c.dy);
    EXPECT_EQ(testing::PixelAt(f.PB, 0, 0), c.at_0_0);
    EXPECT_EQ(testing::PixelAt(f.PB, 799, 599), c.at_799_599);
  }
  // These pixels sit on both sides of the borders: 794,3 is the last picture column in the first
  // picture row.
  DrawShifted(f, -5, 3);
  EXPECT_EQ(testing::PixelAt(f.PB, 794, 3), kGrey);
  EXPECT_EQ(testing::PixelAt(f.PB, 795, 3), kBlack);
  EXPECT_EQ(testing::PixelAt(f.PB, 10, 2), kBlack);
}

// Row y of the picture is coloured (y mod 256, y / 256, 7).
Picture RowCodedPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = picture.Row(y) + 3 * x;
      // Row 609 is stored as 97 and 2, since 609 = 2 * 256 + 97.
      p[0] = static_cast<std::uint8_t>(y % 256);
      p[1] = static_cast<std::uint8_t>(y / 256);
      p[2] = 7;
    }
  }
  return picture;
}

// The constant 7 tells picture from padding: black gives -1 instead of passing for row 0.
int RowOf(Bgr pixel) { return pixel[2] == 7 ? pixel[0] + 256 * pixel[1] : -1; }

// At 72 ms, 52 ms of the pan have passed, which at 5 ms a row makes 10 rows, so the screen shows
// rows 10 to 609. The 1000 - 600 = 400 rows take 2000 ms, so the pan is over before the second
// snapshot.
TEST(Scroll, APanMovesOnePixelAPeriodAndEndsOnTheLastWindow) {
  Engine engine(Scripts{{"main", "@scroll TALL,2,5,0\n!V001=1\n"}},
                Pictures{{"TALL", RowCodedPicture(800, 1000)}});
  // From 20 ms the picture moves down a row every 5 ms, 400 rows in all.
  const auto shots = testing::RunWithSnapshots(engine, "72 snapshot a\n2500 snapshot b\n", 3000);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(RowOf(ScreenPixel(shots[0], 0, 0)), 10);
  EXPECT_EQ(RowOf(ScreenPixel(shots[0], 0, 599)), 609);
  EXPECT_EQ(nlohmann::json::parse(shots[0].state_json)["screen_mode"], kScreenScroll);
  EXPECT_EQ(RowOf(ScreenPixel(shots[1], 0, 0)), 400);
  EXPECT_EQ(RowOf(testing::PixelAt(engine.form->screens.display, 0, 599)), 999);
  // After the pan the screen mode is back to the story and the menu lock is released.
  EXPECT_EQ(engine.form->saved.screen_mode, kScreenStory);
  EXPECT_FALSE(engine.form->guards.menu_lock);
}

// Direction 0 ends with row 0 at the top, where direction 2 in the other tests ends on the last
// window. The small picture is 400 wide, so x 799 falls in the padding.
TEST(Scroll, DirectionsStartAndEndWhereThePictureAllows) {
  struct Case {
    const char* command;
    int first_row;  // at the screen's top after the scroll
    Bgr right_edge;
  };
  const std::vector<Case> cases = {
      {"@scroll TALL,0,1,0", 0, {0, 0, 7}},
      // A picture smaller than the screen: no pan, padded black.
      {"@scroll SMALL,1,1,0", 0, kBlack},
      {"@scroll SMALL,0,1,0", 0, kBlack},
      {"@scroll SMALL,9,1,0", 0, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Engine engine(
        Scripts{{"main", std::string(c.command) + "\n!V001=1\n"}},
        Pictures{{"TALL", RowCodedPicture(800, 700)}, {"SMALL", RowCodedPicture(400, 300)}});
    ASSERT_TRUE(engine.Start().ok);
    engine.RunUntil(1000);
    const Picture& display = engine.form->screens.display;
    EXPECT_EQ(engine.form->vars.V[1], 1);
    EXPECT_EQ(RowOf(testing::PixelAt(display, 0, 0)), c.first_row);
    EXPECT_EQ(testing::PixelAt(display, 799, 0), c.right_edge);
  }
}

// Left alone, this pan would take 400 * 10 = 4000 ms, longer than the whole run, so V001 being 1
// at 200 ms is the click's doing.
TEST(Scroll, AClickEndsThePanOnItsLastWindow) {
  Engine engine(Scripts{{"main", "@scroll TALL,2,10,0\n!V001=1\n"}},
                Pictures{{"TALL", RowCodedPicture(800, 1000)}});
  const auto shots = testing::RunWithSnapshots(engine, "100 click 5 5\n200 snapshot a\n", 3000);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(shots[0].state_json)["V"][1], 1);
  EXPECT_EQ(RowOf(ScreenPixel(shots[0], 0, 0)), 400);
}

// The script goes on, the old background stays and the menu lock is not left behind.
TEST(Scroll, AMissingPictureDoesNothing) {
  Engine engine(Scripts{{"main", "@gra A01,4\n@scroll NONE,2,10,0\n!V001=1\n"}}, GreyBackground());
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(300);
  EXPECT_EQ(engine.form->vars.V[1], 1);
  EXPECT_EQ(testing::PixelAt(engine.form->screens.display, 0, 0), kGrey);
  EXPECT_FALSE(engine.form->guards.menu_lock);
}

}  // namespace
}  // namespace tsumugi

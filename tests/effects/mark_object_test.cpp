// @manpu's mark with its blink and removal; @obj_'s picture objects.

#include <gtest/gtest.h>

#include <memory>

#include "core/system_variables.h"
#include "graphics/screen_effects.h"
#include "support/effect_fixture.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::PixelAt;
using testing::Scripts;
using testing::SolidPicture;

constexpr Bgr kGrey{90, 90, 90};
// A mask of 255 counts as 255 parts of 256, so red comes out as 254 and the grey beneath adds less
// than 1.
constexpr Bgr kMarkColour{0, 0, 254};  // red through a full mask

// Colour and mask side by side (the mark) or stacked (objects): red, fully opaque.
Picture SideBySide(int w, int h) {
  Picture p = SolidPicture(2 * w, h, {0, 0, 255});
  // At three bytes a pixel, the right half starts 3 * w bytes into the row.
  for (int y = 0; y < h; ++y) std::fill_n(p.Row(y) + 3 * w, 3 * w, std::uint8_t{255});
  return p;
}
Picture Stacked(int w, int h) {
  Picture p = SolidPicture(w, 2 * h, {0, 0, 255});
  for (int y = h; y < 2 * h; ++y) std::fill_n(p.Row(y), 3 * w, std::uint8_t{255});
  return p;
}

// MARK is stored as 32x16 and shows 16x16; OBJ is stored as 32x32 and shows 32x16. The edge pixels
// in the tests follow from this: an object at 100,100 ends at 131,115.
Pictures EffectPictures() {
  return {{"A01", SolidPicture(800, 600, kGrey)},
          {"MARK", SideBySide(16, 16)},
          {"OBJ", Stacked(32, 16)}};
}

// The game run through `script` on the grey background.
std::unique_ptr<Engine> Started(const std::string& script) {
  // The assignment is glued straight onto `script`, which must therefore end with a newline. V001
  // being 1 then shows that the whole script ran.
  auto engine = std::make_unique<Engine>(Scripts{{"main", "@gra A01,4\n" + script + "!V001=1\n"}},
                                         EffectPictures());
  // EXPECT is used because the fatal ASSERT macros work only in functions that return void.
  EXPECT_TRUE(engine->Start().ok);
  engine->RunUntil(200);
  EXPECT_EQ(engine->form->vars.V[1], 1);
  return engine;
}

// Both modes draw on PB, mode 1 draws into the display as well, and the scene is left alone in
// both.
TEST(Mark, ShowsAtItsPlaceAndModeOneAlsoInTheDisplay) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    auto engine = Started("@manpu MARK," + std::to_string(mode) + ",100,50\n");
    const TForm1& f = *engine->form;
    EXPECT_EQ(f.vars.S[sys::kMarkX], 100);
    EXPECT_EQ(f.vars.S[sys::kMarkY], 50);
    EXPECT_EQ(PixelAt(f.PB, 100, 50), kMarkColour);
    EXPECT_EQ(PixelAt(f.PB, 115, 65), kMarkColour);
    EXPECT_EQ(PixelAt(f.PB, 116, 50), kGrey) << "the mark is half the picture's width";
    EXPECT_EQ(PixelAt(f.screens.display, 105, 55), mode == 1 ? kMarkColour : kGrey);
    EXPECT_EQ(PixelAt(f.screens.scene, 105, 55), kGrey);
  }
}

// Bit 2 of the tick decides: 8 and 16 have it clear and hide the mark, 12 and 20 have it set and
// show it. Ticks 9 and 13 repeat what the tick before them left.
TEST(Mark, ModeTwoBlinksFourTicksOnAndFourOffUntilTheScreenIsRecomposed) {
  auto engine = Started("@manpu MARK,2,100,50\n");
  TForm1& f = *engine->form;
  struct Case {
    std::uint32_t tick;
    Bgr shown;
  };
  // Ticks whose two low bits are not 0 leave the screen as it is.
  for (const Case c : {Case{8, kGrey}, Case{9, kGrey}, Case{12, kMarkColour}, Case{13, kMarkColour},
                       Case{16, kGrey}, Case{20, kMarkColour}}) {
    SCOPED_TRACE(c.tick);
    // Setting the counter and calling MarkTick by hand makes the result independent of the
    // engine's clock.
    f.tick_counter = c.tick;
    MarkTick(f);
    EXPECT_EQ(PixelAt(f.PB, 105, 55), c.shown);
  }
  // Tick 20 left the mark visible, so there is something to remove here.
  RecomposeScreen(f);
  EXPECT_FALSE(f.effects.mark.active);
  EXPECT_EQ(PixelAt(f.PB, 105, 55), kGrey) << "the area under the mark is put back";
  // Tick 4 would show an active mark, so grey proves that the blinking has ended.
  f.tick_counter = 4;
  MarkTick(f);
  EXPECT_EQ(PixelAt(f.PB, 105, 55), kGrey);
}

TEST(Mark, AMissingPictureChangesNothing) {
  auto engine = Started("@manpu NONE,2,100,50\n");
  EXPECT_FALSE(engine->form->effects.mark.active);
  EXPECT_NE(engine->form->vars.S[sys::kMarkX], 100);
}

TEST(Objects, SetDrawsOnTheScreenAndFixAlsoIntoTheDisplay) {
  // V010 is still 0, so the expression V010+300 puts the fixed object at x 300.
  auto engine = Started("@obj_load 3,OBJ\n@obj_set 3,100,100\n@obj_fix 3,V010+300,100\n");
  const TForm1& f = *engine->form;
  ASSERT_TRUE(f.effects.objects[3].used);
  EXPECT_EQ(f.effects.objects[3].name, "OBJ");
  EXPECT_EQ(PixelAt(f.PB, 100, 100), kMarkColour);
  EXPECT_EQ(PixelAt(f.PB, 131, 115), kMarkColour);
  EXPECT_EQ(PixelAt(f.PB, 132, 100), kGrey);
  EXPECT_EQ(PixelAt(f.PB, 100, 116), kGrey) << "half the picture's height";
  EXPECT_EQ(PixelAt(f.screens.display, 100, 100), kGrey);
  EXPECT_EQ(PixelAt(f.PB, 305, 105), kMarkColour);
  EXPECT_EQ(PixelAt(f.screens.display, 305, 105), kMarkColour);
}

// The object was set on the screen without entering the display, so the display still holds the
// grey that era puts back.
TEST(Objects, EraPutsTheDisplayBackAndDelFreesTheSlot) {
  auto engine = Started("@obj_load 3,OBJ\n@obj_set 3,100,100\n@obj_era 3,100,100\n@obj_del 3\n");
  const TForm1& f = *engine->form;
  EXPECT_EQ(PixelAt(f.PB, 105, 105), kGrey);
  EXPECT_FALSE(f.effects.objects[3].used);
}

TEST(Objects, TheBackBufferCollectsObjectsUntilShownAndEnds) {
  auto engine = Started("@obj_load 0,OBJ\n@obj_b_make\n@obj_b_set 0,10,10\n");
  TForm1& f = *engine->form;
  ASSERT_TRUE(f.effects.object_back);
  EXPECT_EQ(PixelAt(*f.effects.object_back, 15, 15), kMarkColour);
  EXPECT_EQ(PixelAt(f.PB, 15, 15), kGrey) << "not shown yet";
  char show[] = "";
  // Both calls of CmdObj get the same argument; what differs is the command line placed in
  // script.saved.line beforehand. Running show and end by hand lets the test look at the screen
  // between them.
  std::snprintf(f.script.saved.line.data(), f.script.saved.line.size(), "@obj_b_show");
  CmdObj(f, show);
  EXPECT_EQ(PixelAt(f.PB, 15, 15), kMarkColour);
  std::snprintf(f.script.saved.line.data(), f.script.saved.line.size(), "@obj_b_end");
  CmdObj(f, show);
  EXPECT_FALSE(f.effects.object_back);
  EXPECT_EQ(PixelAt(f.screens.display, 15, 15), kMarkColour);
}

// Valid slots are 0 to 31. Of the three loads only slot 31 is taken, and setting slot 32 draws
// nothing at the top left.
TEST(Objects, SlotsOutsideTheThirtyTwoAreRefused) {
  auto engine = Started("@obj_load 32,OBJ\n@obj_load -1,OBJ\n@obj_set 32,0,0\n@obj_load 31,OBJ\n");
  const TForm1& f = *engine->form;
  int used = 0;
  for (const PictureObject& object : f.effects.objects) used += object.used;
  EXPECT_EQ(used, 1);
  EXPECT_TRUE(f.effects.objects[31].used);
  EXPECT_EQ(PixelAt(f.PB, 5, 5), kGrey);
}

}  // namespace
}  // namespace tsumugi

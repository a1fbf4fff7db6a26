/*
 * Script picture commands are run one at a time through an engine, and the tests then read single
 * pixels and the saved layer names, so slot bookkeeping, composing and presenting are checked
 * together. A command changes the layers, the scene is composed from them, and a transition brings
 * it to the screen; the trailing 4 in the commands is such a transition, while transition 0 leaves
 * the screen alone. State carries over between commands on one engine, so where one engine serves
 * a whole table the order of the rows can matter. Later tests cover drawing on the screen alone,
 * inline tags, startup, export, restoring and the state dump.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/system_variables.h"
#include "graphics/scene.h"
#include "layers/layer_fixture.h"
#include "platform/files.h"
#include "script/runner.h"
#include "script/script_store.h"
#include "shell/state_dump.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::kHallColour;
using testing::kRoomColour;
using testing::LayerEngine;
using testing::LayerPictures;
using testing::Opaque;
using testing::Pictures;
using testing::PixelAt;
using testing::Scripts;
using testing::SideBySide;
using testing::SolidPicture;
using testing::SpriteColour;

constexpr int kSpriteRow = 30;  // inside every sprite at the default top edge

// Sprite k's colour as expected on the screen, after Opaque, not the raw SpriteColour(k) that goes
// into a picture. Numbers count from 1 to match the names B01, B02 and so on.
Bgr Sprite(int k) { return Opaque(SpriteColour(k)); }

TEST(Backgrounds, PicturesFillsAndMissingNames) {
  LayerEngine engine;
  struct Case {
    const char* line;
    Bgr colour;
    const char* name;
  };
  // All rows share one engine, so the X01 and A99 rows rely on the row before them having left the
  // room picture. In a fill name the three characters after S stand for red, green and blue, while
  // Bgr lists blue first: in SG80, G gives red 255, 8 gives green 128 and 0 gives blue 0.
  const Case cases[] = {
      {"@gra A01,4", kRoomColour, "A01"},     {"@gra a02,4", kHallColour, "a02"},
      {"@gra SG80,4", {0, 128, 255}, "SG80"}, {"@bg A01,4", kRoomColour, "A01"},
      {"@gra X01,4", kRoomColour, "A01"},  // neither background, sprite nor fill
      {"@bg A99,4", kRoomColour, "A99"},   // a missing picture keeps the old one
      {"@bg s00G,4", {255, 0, 0}, "s00G"},
  };
  for (const Case& c : cases) {
    // A sprite is put up before every row, otherwise the check that a background change clears the
    // sprites would pass with nothing to clear.
    engine.Command("@spr B01,4");
    engine.Command(c.line);
    EXPECT_EQ(engine.Screen(400, 300), c.colour) << c.line;
    EXPECT_EQ(engine.f().layers.saved.background_name, c.name) << c.line;
    // X01 is ignored as a whole, so the sprite stays and the clearing checks do not apply. A99 is
    // different: its picture is missing, but the command still clears the sprites and records the
    // name.
    if (std::string(c.line) != "@gra X01,4") {
      EXPECT_EQ(engine.Screen(400, kSpriteRow), c.colour) << c.line << ": sprites are cleared";
      EXPECT_EQ(engine.f().layers.sprite_count, 0) << c.line;
    }
  }
}

TEST(Sprites, LayoutsPlaceEachCountAtItsCentres) {
  struct Case {
    const char* line;
    std::vector<int> centres;
  };
  const Case cases[] = {
      {"@spr B01,4", {400}},
      {"@spr B01,B02,4", {250, 550}},
      {"@char B01,B02,B03,4", {200, 400, 600}},
      {"@spr B01,B02,B03,B04,4", {100, 300, 500, 700}},
  };
  LayerEngine engine;
  engine.Command("@gra A01,4");
  for (const Case& c : cases) {
    engine.Command(c.line);
    for (std::size_t i = 0; i < c.centres.size(); ++i) {
      const int centre = c.centres[i];
      const Bgr expected = Sprite(static_cast<int>(i) + 1);
      // A sprite here is 40 wide and 60 high, so centre 250 covers x 230 to 269 and rows 0 to 59.
      // Each side is probed just inside and just outside, which catches a shift of a single pixel.
      EXPECT_EQ(engine.Screen(centre - 20, kSpriteRow), expected) << c.line << " sprite " << i;
      EXPECT_EQ(engine.Screen(centre + 19, kSpriteRow), expected) << c.line << " sprite " << i;
      EXPECT_EQ(engine.Screen(centre - 21, kSpriteRow), kRoomColour) << c.line << " sprite " << i;
      EXPECT_EQ(engine.Screen(centre + 20, kSpriteRow), kRoomColour) << c.line << " sprite " << i;
      EXPECT_EQ(engine.Screen(centre, 60), kRoomColour) << c.line << " sprite " << i;
    }
  }
  engine.f().vars.S[sys::kSpriteTops] = 100;  // the one-sprite layout's top edge
  engine.Command("@spr B01,4");
  // With the top edge at 100 the 60 rows run from 100 to 159, so row 99 must still show the
  // background.
  EXPECT_EQ(engine.Screen(400, 99), kRoomColour);
  EXPECT_EQ(engine.Screen(400, 100), Sprite(1));
  EXPECT_EQ(engine.Screen(400, 159), Sprite(1));
}

TEST(Sprites, DrawingOrderDecidesWhichCoversTheOthers) {
  struct Case {
    const char* line;
    int order_flag;  // S024
    int on_top;
  };
  // With two sprites the flag decides whether the right or the left one wins. With three the
  // middle one is on top either way, and with four the flag chooses between the two inner ones.
  const Case cases[] = {
      {"@spr B01,B02,4", 0, 2},         {"@spr B01,B02,4", 1, 1},
      {"@spr B01,B02,B03,4", 0, 2},     {"@spr B01,B02,B03,4", 1, 2},
      {"@spr B01,B02,B03,B04,4", 0, 3}, {"@spr B01,B02,B03,B04,4", 1, 2},
  };
  LayerEngine engine;
  // The ten centres hold the layouts for one, two, three and four sprites one after another (1 + 2
  // + 3 + 4). Setting all of them to 400 stacks the sprites, so the pixel at 400 shows whichever
  // was drawn last.
  for (int i = 0; i < 10; ++i)
    engine.f().vars.S[sys::kSpriteCentres + i] = 400;  // every layout at one place
  for (const Case& c : cases) {
    engine.f().vars.S[sys::kSpriteOrder] = c.order_flag;
    engine.Command(c.line);
    EXPECT_EQ(engine.Screen(400, kSpriteRow), Sprite(c.on_top))
        << c.line << " S024=" << c.order_flag;
  }
}

// L and R replace one side and switch to the two-sprite layout, and a dash in a list keeps what
// the slot holds. The count is 2 even when one side is empty, so the remaining sprite stands at
// 250 or 550, not at 400.
TEST(Sprites, SlotEditsKeepOrReplaceSlots) {
  struct Case {
    std::vector<const char*> lines;
    const char* state;
    Bgr left;  // at the two-sprite layout
    Bgr right;
  };
  // A lone sprite is not carried over as the left one: B01 followed by B03 R gives ",B03". Only
  // when two sprites were already listed does the other side survive, as in "B01,B04".
  const Case cases[] = {
      {{"@gra B01,4", "@gra B02 L,4"}, "B02,", Sprite(2), kRoomColour},
      {{"@gra B01,4", "@gra B03 R,4"}, ",B03", kRoomColour, Sprite(3)},
      {{"@spr B01,B02,4", "@gra B04 R,4"}, "B01,B04", Sprite(1), Sprite(4)},
      {{"@spr B01,B02,4", "@spr -,B03,4"}, "B01,B03", Sprite(1), Sprite(3)},
      {{"@spr B01,B02,4", "@spr B03,-,4"}, "B03,B02", Sprite(3), Sprite(2)},
  };
  for (const Case& c : cases) {
    LayerEngine engine;
    engine.Command("@gra A01,4");
    for (const char* line : c.lines) engine.Command(line);
    EXPECT_EQ(engine.f().layers.saved.sprite_state, c.state) << c.lines.back();
    EXPECT_EQ(engine.f().layers.sprite_count, 2) << c.lines.back();
    EXPECT_EQ(engine.Screen(250, kSpriteRow), c.left) << c.lines.back();
    EXPECT_EQ(engine.Screen(550, kSpriteRow), c.right) << c.lines.back();
  }
}

TEST(Sprites, AnEmptyListClearsWithoutPresenting) {
  LayerEngine engine;
  engine.Command("@gra A01,4");
  engine.Command("@spr B01,4");
  // No transition is given, so the slots empty at once while the old sprite stays visible. The
  // later @clrb 4 is what brings the screen up to date.
  engine.Command("@spr ");
  EXPECT_EQ(engine.f().layers.sprite_count, 0);
  EXPECT_EQ(engine.f().layers.saved.sprite_state, "");
  EXPECT_EQ(engine.Screen(400, kSpriteRow), Sprite(1)) << "transition 0 shows nothing";
  engine.Command("@clrb 4");
  EXPECT_EQ(engine.Screen(400, kSpriteRow), kRoomColour);
}

TEST(Sprites, CountPastTheSlotsIsClampedAndDrawsNothing) {
  LayerEngine engine;
  engine.Command("@gra A01,4");
  engine.Command("@spr B01,B02,B03,B04,B05,");
  EXPECT_EQ(engine.f().layers.sprite_count, 5);
  EXPECT_EQ(engine.f().layers.saved.sprite_state, "B01,B02,B03,B04,B05");
  // Layouts exist for one to four sprites only, so five names have no centres of their own. The
  // columns probed are centres from the smaller layouts, where a sprite would turn up if one of
  // those were used instead.
  for (const int x : {100, 250, 300, 400, 500, 550, 700}) {
    EXPECT_EQ(engine.Screen(x, kSpriteRow), kRoomColour) << x;
  }
}

TEST(SpriteCache, FiveEntriesReusedRoundRobinAndNeverLoadedTwice) {
  LayerEngine engine;
  // Six loads go into five entries: B01 to B05 fill entries 0 to 4, then B06 wraps round and takes
  // entry 0 from B01. That leaves entry 1 as the next to be replaced.
  for (int k = 1; k <= 6; ++k) engine.Command("@spr B0" + std::to_string(k) + ",4");
  const Layers& layers = engine.f().layers;
  const char* names[] = {"B06", "B02", "B03", "B04", "B05"};
  for (int e = 0; e < kSpriteCacheSize; ++e) EXPECT_EQ(layers.sprite_cache[e].name, names[e]);
  EXPECT_EQ(layers.next_cache_entry, 1);
  // B03 is in entry 2 and B06 in entry 0, so neither needs loading. A hit must not move the
  // round-robin position, or entries would be replaced earlier than their turn.
  engine.Command("@spr B03,B06,4");
  EXPECT_EQ(layers.next_cache_entry, 1) << "both are cached";
  EXPECT_EQ(engine.Screen(250, kSpriteRow), Sprite(3));
  EXPECT_EQ(engine.Screen(550, kSpriteRow), Sprite(6));
}

TEST(SpriteCache, MissingPicturesShowNothingAndAMissingMaskIsOpaque) {
  LayerEngine engine;
  engine.Command("@gra A01,4");
  engine.Command("@spr B01,4");
  // Unlike a missing background, which keeps the old picture, a missing sprite leaves its slot
  // blank, so B01 must not remain in view.
  engine.Command("@spr B09,4");
  EXPECT_EQ(engine.Screen(400, kSpriteRow), kRoomColour);
  engine.Command("@spr B07,4");
  EXPECT_EQ(engine.Screen(400, kSpriteRow), Sprite(7));
}

TEST(SpriteCache, SideBySideSpritesAreSplitIntoColourAndMask) {
  Pictures pictures = LayerPictures();
  pictures["B01"] = SideBySide(40, 60, SpriteColour(1));
  LayerEngine engine(Scripts{{"_config", std::string(testing::kTestConfig) + "TACHI_TYPE:1\n"}},
                     pictures);
  engine.Command("@gra A01,4");
  engine.Command("@spr B01,4");
  // Only the colour half is drawn, 40 wide and centred on 400, which gives x 380 to 419. Drawn
  // unsplit at double width, the picture would also cover 379 and 420.
  EXPECT_EQ(engine.Screen(380, kSpriteRow), Sprite(1));
  EXPECT_EQ(engine.Screen(419, kSpriteRow), Sprite(1));
  EXPECT_EQ(engine.Screen(420, kSpriteRow), kRoomColour);
  EXPECT_EQ(engine.Screen(379, kSpriteRow), kRoomColour);
}

// A part without coordinates is a base part, and one with coordinates is placed at an offset. For
// backgrounds the offset is a screen position, for sprites it is relative to the base part.
Scripts CompositeScripts() {
  return Scripts{{"_bgset", ";背景\n:ROOM\nROOMBASE\nLAMP,100,50\n:HALL\nA02\n:END\n"},
                 {"_sprset", ":GIRL\nB01\nB02,10,5\n:SHADOWED\nB03,-30,0\nB04\n:END\n"}};
}

Pictures CompositePictures() {
  Pictures pictures = LayerPictures();
  pictures["ROOMBASE"] = SolidPicture(800, 600, {10, 10, 10});
  pictures["LAMP"] = SideBySide(10, 10, {250, 250, 250});
  return pictures;
}

TEST(Composites, BackgroundPartsReplaceOrBlendAtTheirPlace) {
  LayerEngine engine(CompositeScripts(), CompositePictures());
  // Composite names compare exactly with the upper-case list.
  for (const char* line : {"@bg #room,4", "@bg #ROOM,4"}) {
    engine.Command("@gra A01,4");
    engine.Command(line);
    if (std::string(line) == "@bg #room,4") {
      EXPECT_EQ(engine.Screen(95, 55), kRoomColour) << line << ": the old background stays";
      continue;
    }
    EXPECT_EQ(engine.Screen(95, 55), (Bgr{10, 10, 10})) << line;
    // The lamp is 10 by 10 at (100, 50), so it covers x 100 to 109 and y 50 to 59. It is blended
    // rather than copied, which is why 250 arrives as 249: 250 * 255 >> 8 is 249.
    EXPECT_EQ(engine.Screen(100, 50), (Bgr{249, 249, 249})) << line;
    EXPECT_EQ(engine.Screen(109, 59), (Bgr{249, 249, 249})) << line;
    EXPECT_EQ(engine.Screen(110, 55), (Bgr{10, 10, 10})) << line;
  }
  engine.Command("@bg #NONE,4");
  EXPECT_EQ(engine.Screen(95, 55), (Bgr{10, 10, 10})) << "an unknown composite changes nothing";
}

TEST(Composites, SpritePartsArePlacedFromTheBasePart) {
  LayerEngine engine(CompositeScripts(), CompositePictures());
  engine.Command("@gra A01,4");
  engine.Command("@spr #girl,4");
  // Sprite names are stored in upper case, so #girl finds GIRL, whereas the lower-case background
  // name #room finds nothing.
  EXPECT_EQ(engine.f().layers.saved.sprite_state, "#GIRL");
  EXPECT_EQ(engine.Screen(385, kSpriteRow), Sprite(1));  // base: 380..419, rows 0..59
  // The part's left edge is the base's 380 plus 10, and its top is 0 plus 5. Parts are drawn in
  // list order, so B02 covers B01 where they meet; row 2 lies above B02 and shows B01 again.
  EXPECT_EQ(engine.Screen(395, kSpriteRow), Sprite(2));  // part: 390..429, rows 5..64
  EXPECT_EQ(engine.Screen(395, 2), Sprite(1));
  EXPECT_EQ(engine.Screen(425, kSpriteRow), Sprite(2));
  EXPECT_EQ(engine.Screen(395, 62), Sprite(2));
  EXPECT_EQ(engine.Screen(385, 62), kRoomColour);
  // A placed part before any base part is offset from the centre itself.
  engine.Command("@spr #SHADOWED,4");
  EXPECT_EQ(engine.Screen(375, kSpriteRow), Sprite(3));  // B03 at 370..409, under B04
  // B04 comes later in the list and covers 380 to 419, so it hides B03 in the columns they share.
  EXPECT_EQ(engine.Screen(385, kSpriteRow), Sprite(4));
}

TEST(Composites, SharedCacheEntriesAreReloadedForTheirSlots) {
  Scripts scripts = CompositeScripts();
  scripts["_sprset"] = ":SIXTH\nB06\n:END\n";
  LayerEngine engine(scripts, CompositePictures());
  engine.Command("@gra A01,4");
  // Five loads fill the cache exactly, so the round-robin position is back at entry 0, the entry
  // that B01 occupies.
  for (int k = 1; k <= 5; ++k) engine.Command("@spr B0" + std::to_string(k) + ",4");
  // B01 sits in entry 0, which the composite's base part takes next.
  engine.Command("@spr B01,#SIXTH,4");
  // B01 counts as cached when its slot is set, then loses entry 0 to B06. Composing therefore has
  // to notice that an entry no longer holds its slot's picture and load it again, or the left slot
  // would show the wrong sprite.
  ComposeScene(engine.f());
  EXPECT_EQ(PixelAt(engine.f().screens.scene, 250, kSpriteRow), Sprite(1));
  EXPECT_EQ(PixelAt(engine.f().screens.scene, 550, kSpriteRow), Sprite(6));
}

TEST(Scene, FiltersApplyToTheSceneOnly) {
  LayerEngine engine;
  TForm1& f = engine.f();
  f.vars.S[sys::kSceneFilter] = 1;
  // Level 8 halves the room colour of 10, 20, 30.
  f.vars.S[sys::kDarkenLevel] = 8;
  engine.Command("@gra A01,4");
  EXPECT_EQ(engine.Screen(400, 300), (Bgr{5, 10, 15}));
  f.vars.S[sys::kSceneFilter] = 3;
  engine.Command("@clrb 4");
  // The filter works on a freshly composed scene, not on the last filtered one. The grey is 20,
  // the mean of 10, 20 and 30; taken from the darkened 5, 10, 15 it would have been 10.
  EXPECT_EQ(engine.Screen(400, 300), (Bgr{20, 20, 20}));
  f.vars.S[sys::kSceneFilter] = 0;
  engine.Command("@clrb 4");
  EXPECT_EQ(engine.Screen(400, 300), kRoomColour);
}

TEST(Overlay, LayerFollowsS020AndOffRemovesIt) {
  LayerEngine engine;
  TForm1& f = engine.f();
  engine.Command("@gra A01,4");
  engine.Command("@spr B01,4");
  f.text.saved.shown = true;
  // Showing an overlay stores its position in S variables, so a script can move it later without
  // naming it again, and it also hides the text.
  EXPECT_EQ(engine.Command("@ovr OV1,4,390,20"), kYield);
  EXPECT_EQ(f.vars.S[sys::kOverlayShown], 1);
  EXPECT_EQ(f.vars.S[sys::kOverlayX], 390);
  EXPECT_EQ(f.vars.S[sys::kOverlayY], 20);
  EXPECT_FALSE(f.text.saved.shown);
  EXPECT_EQ(engine.Screen(395, 25), Sprite(1)) << "S020 = 250 hides the overlay";
  const Bgr overlay{0, 0, 249};
  struct Case {
    int layer;
    Bgr under_sprite;  // where the overlay and the sprite meet
    Bgr beside;        // overlay over the background only
  };
  // Layer 0 puts the overlay behind the sprites, 1 puts it in front, and other values such as 2 or
  // the startup value 250 leave it out.
  const Case cases[] = {
      {0, Sprite(1), overlay}, {1, overlay, overlay}, {2, Sprite(1), kRoomColour}};
  for (const Case& c : cases) {
    f.vars.S[sys::kOverlayLayer] = c.layer;
    engine.Command("@clrb 4R");  // re-presents without touching slot 0
    EXPECT_EQ(engine.Screen(395, 25), c.under_sprite) << c.layer;
    // Column 369 lies left of both the sprite (from 380) and the overlay (from 390), so it shows
    // the room whichever layer is chosen.
    EXPECT_EQ(engine.Screen(379 - 10, 25), kRoomColour) << c.layer;
  }
  // Moved to x 0, the overlay no longer meets the sprite at the probed column, so layers 0 and 1
  // look the same there.
  f.vars.S[sys::kOverlayX] = 0;
  for (const Case& c : cases) {
    f.vars.S[sys::kOverlayLayer] = c.layer;
    engine.Command("@clrb 4R");
    EXPECT_EQ(engine.Screen(5, 25), c.beside) << c.layer;
  }
  f.vars.S[sys::kOverlayLayer] = 1;
  engine.Command("@ovr off,4");
  EXPECT_EQ(f.vars.S[sys::kOverlayShown], 0);
  EXPECT_EQ(engine.Screen(5, 25), kRoomColour);
  // The name is recorded even though the picture cannot be loaded. Whether an overlay is present
  // has to be read from the S variable, not from the name.
  engine.Command("@ovr NOPE,4");
  EXPECT_EQ(f.vars.S[sys::kOverlayShown], 0) << "a missing overlay is not present";
  EXPECT_EQ(f.layers.saved.overlay_name, "NOPE");
}

TEST(Overlay, ConstantOpacityIsClippedToTheScene) {
  LayerEngine engine;
  TForm1& f = engine.f();
  f.vars.S[sys::kOverlayLayer] = 0;
  f.vars.S[sys::kOverlayOpacity] = 128;
  engine.Command("@gra A01,4");
  const Bgr mixed{105, 110, 115};  // (200 * 128 + room * 128) >> 8
  engine.Command("@ovr OV2,4,750,580");
  // The first channel works out as (200 * 128 + 10 * 128) >> 8 = 105.
  EXPECT_EQ(engine.Screen(750, 580), mixed);
  EXPECT_EQ(engine.Screen(799, 599), mixed);
  EXPECT_EQ(engine.Screen(749, 590), kRoomColour);
  EXPECT_EQ(engine.Screen(760, 579), kRoomColour);
  // The picture is 100 by 40, so at (-50, -20) only its lower right quarter is visible, columns 0
  // to 49 and rows 0 to 19.
  engine.Command("@ovr OV2,4,-50,-20");
  EXPECT_EQ(engine.Screen(0, 0), mixed);
  EXPECT_EQ(engine.Screen(49, 19), mixed);
  EXPECT_EQ(engine.Screen(50, 0), kRoomColour);
  EXPECT_EQ(engine.Screen(0, 20), kRoomColour);
  // Near the limits of int, adding the picture's size to the position would overflow. Clipping has
  // to cope with that and draw nothing.
  engine.Command("@ovr OV2,4,-2147483647,2147483647");
  EXPECT_EQ(engine.Screen(0, 0), kRoomColour);
}

TEST(Prepare, GrbHoldsChangesUntilTheNextGra) {
  LayerEngine engine;
  TForm1& f = engine.f();
  engine.Command("@gra A01,4");
  // The first @grb opens the preparation. The @spr, @bg and @clrb lines carry transition 4 and
  // would normally show at once, but here they change the layers while the room stays on the
  // screen.
  for (const char* line : {"@grb A02", "@grb B01", "@spr B01,B02,4", "@bg A02,4", "@clrb 4"}) {
    engine.Command(line);
    EXPECT_TRUE(f.layers.saved.prepare) << line;
    EXPECT_EQ(engine.Screen(400, 300), kRoomColour) << line;
  }
  engine.Command("@spr B01,4");
  // This @gra ends the preparation and presents everything held back in one step: the hall set
  // earlier and the sprites in their final slots, with B02 on the right at 550.
  engine.Command("@gra B02 R,4");
  EXPECT_FALSE(f.layers.saved.prepare);
  EXPECT_EQ(engine.Screen(400, 300), kHallColour);
  EXPECT_EQ(engine.Screen(550, kSpriteRow), Sprite(2));
  // A background given a transition is shown even while preparing.
  engine.Command("@grb A01,4");
  EXPECT_EQ(engine.Screen(400, 300), kRoomColour);
}

TEST(ClearSprites, LeftRightOrAll) {
  struct Case {
    const char* list;
    const char* clear;
    const char* state;
    int count;
    std::vector<int> shown;  // centres still showing a sprite, with the sprites' numbers
  };
  // Clearing one side keeps the count, so the remaining sprites do not move to another layout: of
  // B01, B02 and B03, the last two stay at 400 and 600. Clearing everything resets the count to 0.
  const Case cases[] = {
      {"@spr B01,B02,4", "@clrb 4L", ",B02", 2, {550, 2}},
      {"@spr B01,B02,4", "@clrb 4R", "B01,", 2, {250, 1}},
      {"@spr B01,B02,4", "@clrb 4r", "", 0, {}},  // only capitals name a side
      {"@spr B01,B02,4", "@clrb 4l", "", 0, {}},
      {"@spr B01,B02,4", "@clrb 4", "", 0, {}},
      {"@spr B01,4", "@clrb 4R", "B01,", 1, {400, 1}},
      // The state names the two side slots only, whatever the count.
      {"@spr B01,B02,B03,4", "@clrb 4L", ",B02", 3, {400, 2, 600, 3}},
      {"@spr B01,B02,B03,4", "@clrb 4R", "B01,", 3, {200, 1, 600, 3}},
      {"@spr B01,B02,B03,B04,4", "@clrb 4L", ",B02", 4, {300, 2, 500, 3, 700, 4}},
  };
  for (const Case& c : cases) {
    LayerEngine engine;
    engine.Command("@gra A01,4");
    engine.Command(c.list);
    engine.Command(c.clear);
    const Layers& layers = engine.f().layers;
    EXPECT_EQ(layers.saved.sprite_state, c.state) << c.list << " " << c.clear;
    EXPECT_EQ(layers.sprite_count, c.count) << c.list << " " << c.clear;
    // The whole row is scanned, so a sprite left behind at a centre of some other layout is found
    // as well.
    for (int x = 20; x < 800; x += 10) {
      Bgr expected = kRoomColour;
      for (std::size_t i = 0; i < c.shown.size(); i += 2) {
        // The right edge is exclusive: centre 400 covers 380 to 419, so x 420 must be background.
        if (x >= c.shown[i] - 20 && x < c.shown[i] + 20) expected = Sprite(c.shown[i + 1]);
      }
      EXPECT_EQ(engine.Screen(x, kSpriteRow), expected) << c.list << " " << c.clear << " x=" << x;
    }
  }
}

// P01 is aqua in columns 0 to 9 and red in columns 10 to 19, so a single copy tests both the
// transparent colour and the exact edges.
Pictures PartsPictures() {
  Pictures pictures = LayerPictures();
  Picture parts = SolidPicture(20, 20, {0, 0, 250});
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 10; ++x) {
      std::uint8_t* p = parts.Row(y) + x * 3;
      p[0] = 255;  // aqua: blue and green full, no red
      p[1] = 255;
      p[2] = 0;
    }
  }
  pictures["P01"] = parts;
  pictures["P02"] = SolidPicture(30, 10, {1, 2, 3});
  return pictures;
}

TEST(Parts, PtsetDrawsARectangleWithAquaTransparent) {
  LayerEngine engine(Scripts{}, PartsPictures());
  TForm1& f = engine.f();
  engine.Command("@gra A01,4");
  engine.Command("@partsload P01");
  EXPECT_EQ(f.vars.S[sys::kSecondParts], 0);
  f.vars.V[1] = 90;
  // The arguments are x1, y1, x2, y2 and the target position. V001+10 is 100, so source columns 5
  // to 19 land on 100 to 114: five aqua columns that are skipped, then red from 105. The tab
  // before 20 must not upset the number.
  engine.Command("@ptset 5,0,20,\t20,V001+10,100");
  EXPECT_EQ(engine.Screen(104, 105), kRoomColour) << "aqua is left out";
  EXPECT_EQ(engine.Screen(105, 105), (Bgr{0, 0, 250}));
  EXPECT_EQ(engine.Screen(114, 119), (Bgr{0, 0, 250}));
  EXPECT_EQ(engine.Screen(115, 105), kRoomColour) << "the rectangle ends at x2";
  EXPECT_EQ(PixelAt(f.screens.display, 110, 105), kRoomColour) << "only the screen changes";
  // The source rectangle reaches far beyond the 20 by 20 picture and the target starts off the
  // screen, so both have to be clipped before any pixel is touched. The next line runs over the
  // bottom edge, with target rows 590 to 609.
  engine.Command("@ptset -100,-100,5000,5000,-300,-300");
  engine.Command("@ptset 10,0,20,20,790,590");
  EXPECT_EQ(engine.Screen(799, 599), (Bgr{0, 0, 250}));

  engine.Command("@partsload P01,P02");
  EXPECT_EQ(f.vars.S[sys::kSecondParts], 1);
  EXPECT_EQ(f.screens.blend.width, 30);
  // Repaints the screen from the layers to remove the earlier rectangles, so that red at 115 could
  // only come from the last @ptset. If P01 were still loaded, its column 15 would land there.
  engine.Command("@clrb 4");
  engine.Command("@partsload NOPE");
  engine.Command("@ptset 0,0,20,20,100,100");
  EXPECT_EQ(engine.Screen(115, 105), kRoomColour) << "a missing parts picture draws nothing";
}

TEST(Parts, DirectShowsAPictureForAWhileWithTheRunnerHeld) {
  LayerEngine engine(Scripts{}, PartsPictures());
  TForm1& f = engine.f();
  engine.Command("@gra A01,4");
  const std::uint32_t start = engine.platform.Now();
  engine.Command("@direct P01,500,30,40");
  // The wait is measured on the platform's clock and may run slightly past the requested 500 ms,
  // but by less than 20.
  EXPECT_GE(engine.platform.Now() - start, 500u);
  EXPECT_LT(engine.platform.Now() - start, 520u);
  EXPECT_TRUE(f.script.saved.runner_enabled);
  // Aqua is drawn as an ordinary colour here, unlike with @ptset.
  EXPECT_EQ(engine.Screen(35, 45), (Bgr{255, 255, 0}));
  EXPECT_EQ(engine.Screen(45, 45), (Bgr{0, 0, 250}));
  EXPECT_EQ(engine.Screen(50, 45), kRoomColour);
  // Pixels are three bytes each, blue first, in rows of 800, so + 2 picks red. Column 45 is column
  // 15 of the picture placed at 30, which is in its red half.
  EXPECT_EQ(engine.platform.Screen()[(45 * 800 + 45) * 3 + 2], 250) << "shown while waiting";
  EXPECT_EQ(PixelAt(f.screens.display, 45, 45), kRoomColour);
  EXPECT_EQ(engine.Command("@wipeset P02"), kYield);
  EXPECT_EQ(f.screens.wipe_mask.width, 30);
}

TEST(Fix, TheScreenBecomesTheScene) {
  LayerEngine engine;
  TForm1& f = engine.f();
  engine.Command("@gra A01,4");
  // A colour that neither the scene nor the display holds, so the comparisons below pass only if
  // @fix really copied the screen into both.
  f.PB = SolidPicture(800, 600, {7, 8, 9});
  f.vars.S[sys::kOverlayOpacity] = 50;
  engine.Command("@fix");
  EXPECT_EQ(f.screens.scene.pixels, f.PB.pixels);
  EXPECT_EQ(f.screens.display.pixels, f.PB.pixels);
  EXPECT_EQ(f.vars.S[sys::kOverlayOpacity], 0);
}

// Runs `main` until the runner yields with its whole first line typed.
void RunFirstLine(LayerEngine& engine) {
  TForm1& f = engine.f();
  f.settings.char_by_char = false;
  ASSERT_TRUE(LoadScript(f, "main", kTargetScript));
  RunScript(f);
}

TEST(InlineTags, PictureTagsInsideText) {
  struct Case {
    const char* line;
    const char* background;
    Bgr at_centre;
  };
  // The tag [?4] leaves 4 as the last number, so [clrb] presents the cleared slots. After [?0] it
  // uses transition 0, which presents nothing, and the sprite is still seen.
  const Case cases[] = {
      {"あ[bg A02,4]い[gra B01,4]う", "A02", Sprite(1)},
      {"あ[spr B01,4]い", "A01", Sprite(1)},
      // [clrb] without a number shows the change with the runner's last number.
      {"[gra B01,4][?4][clrb]う", "A01", kRoomColour},
      {"[gra B01,4][?0][clrb]う", "A01", Sprite(1)},
      {"[gra B01,4][clrb 4]う", "A01", kRoomColour},
  };
  for (const Case& c : cases) {
    LayerEngine engine(Scripts{{"main", std::string(c.line) + "\n"}});
    engine.Command("@gra A01,4");
    RunFirstLine(engine);
    EXPECT_EQ(engine.f().layers.saved.background_name, c.background) << c.line;
    EXPECT_EQ(engine.Screen(400, kSpriteRow), c.at_centre) << c.line;
  }
}

TEST(InlineTags, TagsLeaveAPreparationAsItIs) {
  LayerEngine engine(Scripts{{"main", "[gra B01,4][clrb]あ\n"}});
  engine.Command("@gra A01,4");
  engine.Command("@grb A02");
  // Gives [clrb] a transition that would normally present, so an unchanged screen shows that the
  // preparation held it back. The line command @gra would have ended the preparation; the tag must
  // not.
  engine.f().script.last_number = 4;
  RunFirstLine(engine);
  EXPECT_TRUE(engine.f().layers.saved.prepare);
  EXPECT_EQ(engine.Screen(400, 300), kRoomColour);
}

TEST(Startup, SpriteLayoutsAndEmptyNames) {
  LayerEngine engine;
  const TForm1& f = *engine.form;
  const int centres[] = {400, 250, 550, 200, 400, 600, 100, 300, 500, 700};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(f.vars.S[sys::kSpriteCentres + i], centres[i]) << i;
    EXPECT_EQ(f.vars.S[sys::kSpriteTops + i], 0) << i;
  }
  EXPECT_EQ(f.vars.S[sys::kOverlayLayer], 250);
  EXPECT_TRUE(f.layers.saved.background_name.empty());
  EXPECT_TRUE(f.layers.saved.sprite_state.empty());
}

TEST(Startup, ExportWritesCompositesAsBitmapsInsideTheExportFolder) {
  Scripts scripts = CompositeScripts();
  // EARLY stands before $DEBUG_OUT and is not among the bitmaps expected in BMP, while ROOM
  // follows it and is.
  scripts["_bgset"] = ":EARLY\nA01\n$DEBUG_OUT\n:ROOM\nROOMBASE\nLAMP,100,50\n:../OUT\nA01\n:END\n";
  scripts.emplace("main", "");
  // A 54-byte header followed by 800 * 600 pixels of three bytes, 1440054 bytes in all. A row is
  // 2400 bytes, already a multiple of four, so there is no padding.
  const std::size_t kSize = 54u + 800u * 600u * 3u;
  // What stands in the way of BMP/ROOM.bmp before the start. It is laid down between constructing
  // the engine and calling Start, because the export runs during the start.
  enum class Before { kNothing, kSame, kOther, kLinkedFile, kLinkedFolder, kFileAsFolder };
  struct Case {
    const char* label;
    bool developer_mode;
    Before before;
    bool written;  // BMP/ROOM.bmp holds the picture afterwards
    const char* message;
  };
  const Case cases[] = {
      {"a player's start", false, Before::kNothing, false, ""},
      {"developer mode", true, Before::kNothing, true, ""},
      {"already there", true, Before::kSame, true, ""},
      {"differs", true, Before::kOther, true, ""},
      {"file is a link", true, Before::kLinkedFile, false, "ROOM.bmp is a link; it is left"},
      {"folder is a link", true, Before::kLinkedFolder, false, "BMP is a link; no backgrounds"},
      {"write fails", true, Before::kFileAsFolder, false, "ROOM.bmp; the background export stops"},
  };
  for (const Case& c : cases) {
    Engine engine(scripts, CompositePictures());
    const std::filesystem::path bmp = engine.dir() / "BMP";
    const std::filesystem::path outside = engine.dir() / "outside";
    std::filesystem::create_directories(outside);
    WriteFileAtomically(outside / "ROOM.bmp", "mine");
    WriteFileAtomically(engine.dir() / "config/developer.ini",
                        c.developer_mode ? "[DBG]\nDBG_MODE=1\n" : "");
    std::optional<std::filesystem::file_time_type> same_time;
    switch (c.before) {
      case Before::kNothing:
        break;
      case Before::kSame: {
        // A separate engine produces the reference file, so the copy has exactly the bytes that
        // the tested start would write.
        Engine first(scripts, CompositePictures());
        WriteFileAtomically(first.dir() / "config/developer.ini", "[DBG]\nDBG_MODE=1\n");
        ASSERT_TRUE(first.Start().ok);
        std::filesystem::create_directories(bmp);
        std::filesystem::copy_file(first.dir() / "BMP/ROOM.bmp", bmp / "ROOM.bmp");
        std::filesystem::last_write_time(bmp / "ROOM.bmp", std::filesystem::file_time_type{});
        // The time is read back instead of reusing the value just set, since a file system may
        // store it less precisely. If the export rewrote an identical file, this old time would be
        // lost.
        same_time = std::filesystem::last_write_time(bmp / "ROOM.bmp");
        break;
      }
      case Before::kOther:
        WriteFileAtomically(bmp / "ROOM.bmp", "old");
        break;
      case Before::kLinkedFile:
        std::filesystem::create_directories(bmp);
        std::filesystem::create_symlink(outside / "ROOM.bmp", bmp / "ROOM.bmp");
        break;
      case Before::kLinkedFolder:
        std::filesystem::create_directory_symlink(outside, bmp);
        break;
      case Before::kFileAsFolder:
        // With an ordinary file named BMP, nothing can be created beneath it, which forces the
        // write to fail.
        WriteFileAtomically(bmp, "not a folder");
        break;
    }
    ::testing::internal::CaptureStderr();
    // The start has to succeed in every case; a failed or refused export is only reported on
    // stderr.
    ASSERT_TRUE(engine.Start().ok) << c.label;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.message), std::string::npos) << c.label << ": " << err;
    // Both link cases point at this file or its folder, so its unchanged content shows that the
    // export did not write through a link.
    EXPECT_EQ(ReadWholeFile(outside / "ROOM.bmp"), std::vector<std::uint8_t>({'m', 'i', 'n', 'e'}))
        << c.label;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(engine.dir())) {
      if (entry.path().extension() == ".bmp" && entry.is_regular_file() && !entry.is_symlink() &&
          entry.path().parent_path() == bmp) {
        written.push_back(entry.path().filename().string());
      }
    }
    EXPECT_EQ(written,
              c.written ? std::vector<std::string>{"ROOM.bmp"} : std::vector<std::string>{})
        << c.label;
    if (same_time) {
      EXPECT_EQ(std::filesystem::last_write_time(bmp / "ROOM.bmp"), *same_time) << c.label;
    }
    if (!c.written) continue;
    const auto file = ReadWholeFile(bmp / "ROOM.bmp");
    ASSERT_TRUE(file) << c.label;
    ASSERT_EQ(file->size(), kSize) << c.label;
    auto pixel = [&](int x, int y) {
      // Bitmap rows are stored bottom up, so y 599 comes first. For (100, 50) the offset is 54 +
      // 549 * 2400 + 300 = 1317954.
      const std::size_t at = 54 + static_cast<std::size_t>(599 - y) * 2400 + x * 3;
      return Bgr{(*file)[at], (*file)[at + 1], (*file)[at + 2]};
    };
    EXPECT_EQ(pixel(100, 50), (Bgr{249, 249, 249})) << c.label;
    EXPECT_EQ(pixel(95, 55), (Bgr{10, 10, 10})) << c.label;
  }
}

TEST(Restore, LayersComeBackFromTheirNames) {
  LayerEngine engine;
  TForm1& f = engine.f();
  // Only names and S variables are set, as after loading a saved game. RestoreLayers has to reload
  // the pictures and work out the sprite count from the list, since the count is not part of the
  // saved layers.
  f.layers.saved.background_name = "A02";
  f.layers.saved.sprite_state = "B01,B02";
  f.layers.saved.overlay_name = "OV1";
  f.vars.S[sys::kOverlayShown] = 1;
  f.vars.S[sys::kOverlayLayer] = 1;
  f.vars.S[sys::kOverlayX] = 0;
  RestoreLayers(f);
  ComposeScene(f);
  EXPECT_EQ(PixelAt(f.screens.scene, 400, 300), kHallColour);
  EXPECT_EQ(PixelAt(f.screens.scene, 250, kSpriteRow), Sprite(1));
  EXPECT_EQ(PixelAt(f.screens.scene, 550, kSpriteRow), Sprite(2));
  EXPECT_EQ(PixelAt(f.screens.scene, 5, 5), (Bgr{0, 0, 249}));
  EXPECT_EQ(f.layers.sprite_count, 2);
}

TEST(StateDump, NamesThePicturesOnScreen) {
  LayerEngine engine;
  engine.Command("@gra A01,4");
  // The empty middle slot keeps its comma, so the position of each sprite can still be read from
  // the dump.
  engine.Command("@spr B01,,B03,4");
  const auto dump = nlohmann::json::parse(DumpState(engine.f(), 0));
  EXPECT_EQ(dump["background"], "A01");
  EXPECT_EQ(dump["sprites"], "B01,,B03");
  EXPECT_EQ(dump["overlay"], "");
  engine.Command("@ovr OV1,4");
  EXPECT_EQ(nlohmann::json::parse(DumpState(engine.f(), 0))["overlay"], "OV1");
}

TEST(NovelMode, BackgroundChangesCanBeShownOnTheirOwnFirst) {
  struct Case {
    int staging;  // S009
    const char* line;
    std::uint32_t ms;
  };
  // With staging 1 only a background change is first shown on its own, which costs 1400 ms; with 2
  // a sprite change is staged as well, and with 0 neither. The times are compared exactly, so any
  // extra wait fails the test.
  const Case cases[] = {
      {0, "@bg A02,4", 0},
      {1, "@bg A02,4", 70 * 20},  // then transition 6 with the page over it
      {1, "@spr B01,4", 0},
      {2, "@spr B01,4", 70 * 20},
  };
  for (const Case& c : cases) {
    LayerEngine engine;
    TForm1& f = engine.f();
    f.vars.S[sys::kNovelMode] = 1;
    f.vars.S[sys::kNovelStaging] = c.staging;
    // Clears the mark of an earlier background change, so that the time measured depends only on
    // the command in the row.
    f.layers.background_changed = false;
    const std::uint32_t start = engine.platform.Now();
    engine.Command(c.line);
    EXPECT_EQ(engine.platform.Now() - start, c.ms) << c.staging << " " << c.line;
  }
}

}  // namespace
}  // namespace tsumugi

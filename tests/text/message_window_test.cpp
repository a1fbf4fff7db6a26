/*
 * Runs short scripts through a whole engine and judges the message window by the pixels it leaves.
 * A test usually runs to the first wait, then reads the text rows with Row() and the picture with
 * Screen(); a click and another run lead to the next page. Others change settings or variables on
 * the form, call the window's functions directly and read the shown picture PB. Comparisons of
 * whole screens with an open window leave out the click-wait mark, because its frame depends on
 * the time.
 */
#include "text/message_window.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "core/system_variables.h"
#include "shell/state_dump.h"
#include "window_fixture.h"

namespace tsumugi {
namespace {

using namespace tsumugi::testing;

TEST(MessageWindow, TypedPageShowsInkInItsCellsAndNowhereElse) {
  TextEngine e("あいう\\\n");
  e.RunToWait();
  // Columns count bytes, and a full-width character takes two. After the indent of two the
  // characters therefore stand in columns 2, 4 and 6.
  ASSERT_EQ(e.Row(1), "  あいう");
  const Picture screen = e.Screen();
  const std::vector<CellRect> cells = {TextCell(1, 2), TextCell(1, 4), TextCell(1, 6)};
  for (const CellRect& cell : cells) EXPECT_GT(InkPixels(screen, cell), 10) << cell.x;
  int wrong = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      // The mark is animated over the panel, so its pixels say nothing about stray text.
      if (kMarkRect.Contains(x, y)) continue;
      bool in_cell = false;
      for (const CellRect& cell : cells) in_cell = in_cell || cell.Contains(x, y);
      if (in_cell) continue;
      // Outside the character cells the match must be exact, so one pixel of ink or shadow that
      // leaves its cell fails the test.
      const Bgr expected = kWindowRect.Contains(x, y) ? kPanelColour : kBlack;
      if (PixelAt(screen, x, y) != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Three different characters leave three different pictures.
  auto cell_pixels = [&](const CellRect& c) {
    Picture part(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      std::copy_n(screen.Row(c.y + y) + c.x * 3, c.width * 3, part.Row(y));
    }
    return part.pixels;
  };
  EXPECT_NE(cell_pixels(cells[0]), cell_pixels(cells[1]));
  EXPECT_NE(cell_pixels(cells[1]), cell_pixels(cells[2]));
}

TEST(MessageWindow, TextColourFollowsSpeakerTagsAndNewPages) {
  struct Case {
    const char* name;
    const char* script;
    int row;  // where the probed ■ is
    int column;
    int colour;
  };
  // Colours are 0x00BBGGRR, so 0x0000FF is red. The number after col is cut to three bits: 10 & 7
  // = 2, the red entry. Entry 0 is not a fixed colour but goes back to the speaker's.
  const Case cases[] = {
      {"narration is white", "■\\\n", 1, 2, 0xFFFFFF},
      {"a named speaker's colour", ">ツムギ\n■\\\n", 1, 2, kSpeakerColour},
      {"a NAME entry without colour is white", ">ユイ\n■\\\n", 1, 2, 0xFFFFFF},
      {"a speaker without entry is white", ">誰か\n■\\\n", 1, 2, 0xFFFFFF},
      {"col 3 is purple", "[col 3]■\\\n", 1, 2, 0x800080},
      {"only the low three bits count", "[col 10]■\\\n", 1, 2, 0x0000FF},
      {"col 0 is the speaker's colour", ">ツムギ\n[col 4][col 0]■\\\n", 1, 2, kSpeakerColour},
      {"a new page is white again", ">ツムギ\n[col 3]あ▽\n■\\\n", 1, 2, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    TextEngine e(c.script);
    e.RunToWait();
    // ■ is solid, so the brightest pixel of its cell is fully inked, free of soft edges and
    // shadow. InkOf() is used because blended ink falls short of the plain colour: 255 ends up as
    // 254.
    EXPECT_EQ(BrightestPixel(e.Screen(), TextCell(c.row, c.column)), InkOf(c.colour)) << c.name;
  }
  TextEngine named(">ツムギ\n■\\\n");
  named.RunToWait();
  EXPECT_EQ(named.f().vars.S[sys::kSpeakerColour], kSpeakerColour);
}

TEST(MessageWindow, TextAppearsAtTheSpeedOfTheSettings) {
  struct Case {
    bool char_by_char;
    int cells_after_first_pass;
  };
  for (const Case c : {Case{true, 1}, Case{false, 5}}) {
    TextEngine e("あいうえお\\\n");
    // The setting has to be in place before the first character is typed. The loop below then
    // stops at the first pass that typed something, with a time limit in case none does.
    e.f().settings.char_by_char = c.char_by_char;
    while (e.f().text.saved.page.char_count == 0 && e.platform.Now() < 5000) e.Pass();
    const Picture screen = e.Screen();
    int inked = 0;
    // The five characters stand in columns 2, 4, 6, 8 and 10. With char_by_char one of them is
    // inked after that pass, without it all five.
    for (int i = 0; i < 5; ++i) inked += InkPixels(screen, TextCell(1, 2 + 2 * i)) > 10 ? 1 : 0;
    EXPECT_EQ(inked, c.cells_after_first_pass) << c.char_by_char;
    // A character a frame: the rest follow in later passes.
    e.RunToWait();
    EXPECT_GT(InkPixels(e.Screen(), TextCell(1, 10)), 10);
  }
}

TEST(MessageWindow, NamePlateShowsTheSpeakerUntilTheNextPage) {
  struct Case {
    int np_type;
    CellRect plate;
    Bgr background;  // what the plate area shows without a name
  };
  // Type 0 writes the name inside the window, over the panel. Type 1 uses a plate picture 30
  // pixels above it, over the bare scene. Once the name is gone, each area has to return to a
  // different background.
  const Case cases[] = {
      {0, {kWindowX + 10, kWindowY + 2, 160, 30}, kPanelColour},
      {1, {kWindowX + 10, kWindowY - 30, 160, 30}, kBlack},
  };
  for (const Case& c : cases) {
    TextEngine e(">ツムギ\n■\\\nい\\\n", c.np_type);
    e.RunToWait();
    const Picture named = e.Screen();
    // Ink is counted against whatever lies behind the name, which for type 1 is the plate picture
    // and not the panel.
    EXPECT_GT(InkPixels(named, c.plate, c.np_type == 1 ? kPlateColour : kPanelColour), 10)
        << c.np_type;
    if (c.np_type == 1) {
      // The picture plate's own colour where the name is not.
      EXPECT_EQ(PixelAt(named, c.plate.x + 150, c.plate.y + 2),
                (Bgr{kPlateColour[0] * 255 >> 8, kPlateColour[1] * 255 >> 8,
                     kPlateColour[2] * 255 >> 8}));
    }
    e.Click();
    e.RunToWait();
    // The second page has no speaker line, so every pixel of the plate's area must be background
    // again, the plate picture included.
    ASSERT_EQ(e.Row(1), "  い");
    const Picture next = e.Screen();
    int changed = 0;
    for (int y = c.plate.y; y < c.plate.y + c.plate.height; ++y) {
      for (int x = c.plate.x; x < c.plate.x + c.plate.width; ++x) {
        if (PixelAt(next, x, y) != c.background) ++changed;
      }
    }
    EXPECT_EQ(changed, 0) << c.np_type;
  }
}

TEST(MessageWindow, ClickWaitMarkStepsThroughItsFramesOnTheTimer) {
  TextEngine e("あ\\\n");
  e.RunToWait();
  // Frame f shows while ((ticks + 1) >> 1) % 4 == f: ticks 1-2 show frame 1, 3-4 frame 2...
  std::vector<int> frames;
  std::vector<std::uint32_t> changes;
  int last = -1;
  const std::uint32_t end = e.platform.Now() + 1000;
  while (e.platform.Now() < end) {
    e.Pass();
    const Bgr p = PixelAt(e.Screen(), kMarkX + 5, kMarkY + 5);
    int frame = -1;
    for (int i = 0; i < kMarkFrames; ++i) {
      const Bgr c = MarkFrameColour(i);
      // The frame is recognised by its colour after blending, where each channel has become c *
      // 255 >> 8. If no frame matches, the sample counts as -1 and is skipped below, so it is not
      // taken for a change.
      if (p == Bgr{static_cast<std::uint8_t>(c[0] * 255 >> 8), 0,
                   static_cast<std::uint8_t>(c[2] * 255 >> 8)}) {
        frame = i;
      }
    }
    if (frame != last && frame >= 0) {
      frames.push_back(frame);
      changes.push_back(e.platform.Now());
      last = frame;
    }
  }
  ASSERT_GE(frames.size(), 6u);
  const std::vector<int> expected = {1, 2, 3, 0, 1, 2};
  EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 6), expected);
  // The first frame is left out because watching may have begun in the middle of it, and the last
  // because the time ran out before its change. The others last two ticks, about 110 ms; the
  // tolerance covers the length of a pass.
  for (std::size_t i = 1; i + 1 < changes.size(); ++i) {
    const std::uint32_t held = changes[i + 1] - changes[i];
    EXPECT_NEAR(held, 110, 25) << "frame " << frames[i];
  }
  // A click starts the next page and takes the mark away.
  e.Click();
  e.RunFor(100);
  EXPECT_EQ(PixelAt(e.Screen(), kMarkX + 5, kMarkY + 5), kPanelColour);
}

// A page turn restores only what the page before drew; whatever it drew, the new page must
// look exactly as if it were the first.
TEST(MessageWindow, APageTurnLeavesNothingOfThePagesBefore) {
  struct Case {
    const char* name;
    const char* before;  // pages ending in a click wait each
    int pages;
    int np_type;
  };
  const Case cases[] = {
      {"long wrapped line", "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ\\\n", 1, 0},
      {"rows", "あいう\nかきく\nさしす\nたちつ\\\n", 1, 0},
      {"long then short", "あいうえおかきくけこさしす\\\nか\\\n", 2, 0},
      {"name in the window", ">ツムギ\nあいう\\\n", 1, 0},
      {"name above the window", ">ツムギ\nあいう\\\n", 1, 1},
      {"ruby", "<るび>漢字\\\n", 1, 0},
      {"scene changed mid-page", "[col 2]あいう\n@bg S000,4\nかき\\\n", 1, 0},
  };
  for (const Case& c : cases) {
    // The reference is the same page typed by a fresh engine, where nothing came before it.
    TextEngine first("か\\\n", c.np_type);
    first.RunToWait();
    TextEngine e(std::string(c.before) + "か\\\n", c.np_type);
    e.RunToWait();
    // One click is needed for each page in `before`, so "long then short" takes two. Too few would
    // compare the wrong page, which the row check below catches.
    for (int page = 0; page < c.pages; ++page) {
      e.Click();
      e.RunToWait();
    }
    ASSERT_EQ(e.Row(1), "  か") << c.name;
    const Picture expected = first.Screen();
    const Picture shown = e.Screen();
    int stale = 0;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        if (!kMarkRect.Contains(x, y) && PixelAt(shown, x, y) != PixelAt(expected, x, y)) ++stale;
      }
    }
    EXPECT_EQ(stale, 0) << c.name;
  }
}

TEST(MessageWindow, NovelModeTypesOnTheDarkenedScene) {
  TextEngine e("@bg S888,4\n@mode 1\n■\\\n");
  e.RunToWait();
  // Novel mode starts in row 0 without the indent of two that the window's text has.
  EXPECT_EQ(e.Row(0), "■");
  const Picture screen = e.Screen();
  // Novel mode leaves 127/256 of the scene's light: 128 becomes 63.
  const Bgr dark{128 * 127 >> 8, 128 * 127 >> 8, 128 * 127 >> 8};
  EXPECT_EQ(PixelAt(screen, 400, 300), dark);
  EXPECT_EQ(PixelAt(screen, 30, 560), dark);  // no window panel in novel mode
  EXPECT_EQ(BrightestPixel(screen, NovelCell(0, 0)), InkOf(0xFFFFFF));
  const auto dump = nlohmann::json::parse(DumpState(e.f(), 0));
  EXPECT_EQ(dump["novel"], true);
  // The window counts as shown although its panel is not drawn, so window_shown tells nothing
  // about the panel.
  EXPECT_EQ(dump["window_shown"], true);
}

TEST(MessageWindow, RubyIsDrawnAboveTheNextCharacter) {
  struct Case {
    const char* script;
    bool ruby;
  };
  for (const Case c : {Case{"<るび>漢\\\n", true}, Case{"漢\\\n", false}}) {
    TextEngine e(c.script);
    e.RunToWait();
    // The reading does not become part of the row: both scripts leave the same text, and only the
    // pixels differ.
    EXPECT_EQ(e.Row(1), "  漢");
    const CellRect cell = TextCell(1, 2);
    // The strip covers the 7 rows above the cell and its first 2. The plain case shows that the
    // character itself leaves next to nothing there.
    const CellRect above{cell.x + 3, cell.y - 7, 30, 9};
    EXPECT_EQ(InkPixels(e.Screen(), above) > 3, c.ruby) << c.script;
  }
}

TEST(MessageWindow, GaijiCodeDrawsTheExtraGlyphPicture) {
  TextEngine e("尓\\\n");
  e.RunToWait();
  const Picture screen = e.Screen();
  const CellRect cell = TextCell(1, 2);
  // The white 24x24 square sits at rows and columns 2..25 of the cell.
  for (const auto& [dx, dy] : {std::pair{2, 2}, std::pair{25, 25}, std::pair{12, 20}}) {
    EXPECT_EQ(PixelAt(screen, cell.x + dx, cell.y + dy), InkOf(0xFFFFFF)) << dx << "," << dy;
  }
  // Column 27 is past the square's last column, 25, so it must not be white.
  EXPECT_NE(PixelAt(screen, cell.x + 27, cell.y + 12), InkOf(0xFFFFFF));
}

TEST(MessageWindow, RedrawAfterARecomposedSceneKeepsEachCharactersColour) {
  // The scene changes in the middle of the page, which redraws the first ■ from the stored page.
  // The second ■ is typed afterwards. Both must be red: one from its stored colour, the other
  // because col is still in force.
  TextEngine e("[col 2]■\n@bg S000,4\n■\\\n");
  e.RunToWait();
  ASSERT_EQ(e.Row(2), "  ■");
  const Picture screen = e.Screen();
  EXPECT_EQ(BrightestPixel(screen, TextCell(1, 2)), InkOf(0x0000FF));
  EXPECT_EQ(BrightestPixel(screen, TextCell(2, 2)), InkOf(0x0000FF));
}

TEST(MessageWindow, ClosedWindowLeavesNoTextForLaterRedraws) {
  // The second @bg forces a redraw from the stored page. If closing had left あいう in it, い and う
  // would come back in columns 4 and 6, beyond the single new character.
  TextEngine e("あいう\n@win_close\n@win_open\nい\n@bg S000,4\n\\\n");
  e.RunToWait();
  ASSERT_EQ(e.Row(1), "  い");
  const Picture screen = e.Screen();
  EXPECT_GT(InkPixels(screen, TextCell(1, 2)), 10);
  EXPECT_EQ(InkPixels(screen, TextCell(1, 4)), 0);
  EXPECT_EQ(InkPixels(screen, TextCell(1, 6)), 0);
}

TEST(MessageWindow, CloseOnAHiddenWindowOnlyResetsTheCursor) {
  // The first page has no text, so nothing opens the window and the screen stays black at the
  // wait. The ■ after the click opens it, and window_state goes from 0 to 1.
  TextEngine e("@win_close\n\\\n■\\\n");
  e.RunToWait();
  EXPECT_FALSE(e.f().text.saved.shown);
  EXPECT_EQ(e.f().text.window_state, 0);
  EXPECT_EQ(e.Screen().pixels, SolidPicture(800, 600, kBlack).pixels);
  e.Click();
  e.RunToWait();
  EXPECT_EQ(e.Row(1), "  ■");
  EXPECT_EQ(e.f().text.window_state, 1);
}

TEST(MessageWindow, ClickDuringTheOpeningFadeJumpsToTheOpenWindow) {
  auto run = [](bool click) {
    TextEngine e("@win_open\n■\\\n");
    e.Pass();  // start-up
    // The click is queued for 60 ms ahead, well inside a fade that takes at least 300 ms when left
    // alone.
    if (click) e.platform.QueueClick(e.platform.Now() + 60, 400, 300);
    const int before = e.platform.PresentCount();
    const std::uint32_t start = e.platform.Now();
    while (!e.f().text.saved.shown || e.f().guards.effect_loop) e.Pass();
    while (e.f().guards.modal_lock) e.Pass();
    struct Result {
      std::uint32_t fade_ms;
      int presents;
      Picture screen;
    };
    // Time and presents are taken as soon as the fade's locks are gone, before the text is typed.
    // The screen is taken later, at the wait, when both runs should have reached the same state.
    Result result{e.platform.Now() - start, e.platform.PresentCount() - before, Picture()};
    e.RunToWait();
    result.screen = e.Screen();
    return result;
  };
  const auto full = run(false);
  const auto cut = run(true);
  EXPECT_GE(full.fade_ms, 300u);
  EXPECT_LT(cut.fade_ms, 150u);
  // A fade that was cut short must skip its remaining steps, not just play them faster.
  EXPECT_LT(cut.presents, full.presents);
  int different = 0;
  for (int y = 0; y < full.screen.height; ++y) {
    for (int x = 0; x < full.screen.width; ++x) {
      if (!kMarkRect.Contains(x, y) && PixelAt(full.screen, x, y) != PixelAt(cut.screen, x, y)) {
        ++different;
      }
    }
  }
  // Jumping ahead must end in the same picture as the full fade, with no half-blended panel left.
  EXPECT_EQ(different, 0);
}

TEST(MessageWindow, HiddenWindowModeShowsTheSceneUntilRestored) {
  TextEngine e("■\\\n");
  e.RunToWait();
  TForm1& f = e.f();
  // This has to be a copy: hiding the window overwrites PB, and the text is compared with it after
  // the restore.
  const Picture shown = f.PB;

  f.vars.S[sys::kSavingAllowed] = 0;  // saving not allowed: the window stays
  HideWindow(f);
  EXPECT_EQ(f.saved.screen_mode, kScreenStory);

  f.vars.S[sys::kSavingAllowed] = 1;
  HideWindow(f);
  EXPECT_EQ(f.saved.screen_mode, kScreenHiddenWindow);
  // The whole picture equals the scene, so neither panel, text nor mark is left. The menu lock
  // taken here lasts until RestoreWindow().
  EXPECT_EQ(f.PB.pixels, f.screens.scene.pixels);
  EXPECT_TRUE(f.guards.menu_lock);
  RestoreWindow(f);
  EXPECT_EQ(f.saved.screen_mode, kScreenStory);
  EXPECT_FALSE(f.guards.menu_lock);
  EXPECT_EQ(PixelAt(f.PB, kWindowX + 5, kWindowY + 100), kPanelColour);
  EXPECT_EQ(BrightestPixel(f.PB, TextCell(1, 2)), BrightestPixel(shown, TextCell(1, 2)));
}

TEST(MessageWindow, ToggledPositionMovesTheWindowWithItsText) {
  TextEngine e("■\\\n");
  e.RunToWait();
  TForm1& f = e.f();
  // With true the call flips the stored index before applying it, so two such calls lead back to
  // the first position.
  ToggleWindowPosition(f, true);
  EXPECT_EQ(f.vars.S[sys::kWindowPosition], 1);
  EXPECT_EQ(PixelAt(f.PB, kWindowX + 5, kWindowY2 + 100), kPanelColour);
  // The old place must show the scene again, or the window would appear twice.
  EXPECT_EQ(PixelAt(f.PB, kWindowX + 5, kWindowY + 100), kBlack);
  // TextCell() gives cells at the first position, so the cell of row 1, column 2 is worked out
  // here from kWindowY2. Its x offset is 2 bytes * 13 pixels = 26.
  EXPECT_GT(InkPixels(f.PB, CellRect{kWindowX + kTextX + 26, kWindowY2 + kTextY + kPitchY, 33, 36}),
            10);
  ToggleWindowPosition(f, true);
  EXPECT_EQ(f.vars.S[sys::kWindowPosition], 0);
  EXPECT_EQ(PixelAt(f.PB, kWindowX + 5, kWindowY + 100), kPanelColour);
  // Applying the index again without a toggle keeps it.
  ToggleWindowPosition(f, false);
  EXPECT_EQ(f.text.y, kWindowY);
}

TEST(MessageWindow, PlayerTintAppliesWhereTheTintMaskIs) {
  TextEngine e("");
  TForm1& f = e.f();
  // A reference, so the reads after TintWindowSkin() see the new skin without fetching it again.
  const Picture& skin = f.text.panel.skin;
  // Settings equal to the window's own colour leave the skin as it is.
  EXPECT_EQ(PixelAt(skin, 10, 10), kSkinColour);
  f.settings.TXBG_R = 200;
  f.settings.TXBG_A = 100;
  TintWindowSkin(f);
  // Red comes from the new setting, while blue and green keep the settings' 90 and 40. With the
  // lost level the pixel is (89, 39, 199).
  EXPECT_EQ(PixelAt(skin, 10, 10), (Bgr{90 * 255 >> 8, 40 * 255 >> 8, 200 * 255 >> 8}));
  // x = 500 lies outside the tint mask, so colour and opacity stay as they were there.
  EXPECT_EQ(PixelAt(skin, 500, 10), kSkinColour);
  // The skin's own mask is stored below its colour, kWindowHeight rows further down. The player's
  // opacity of 100 goes into it as 100 * 255 >> 8 = 99.
  EXPECT_EQ(PixelAt(skin, 10, kWindowHeight + 10), (Bgr{99, 99, 99}));
  EXPECT_EQ(PixelAt(skin, 500, kWindowHeight + 10), (Bgr{255, 255, 255}));
}

TEST(MessageWindow, StateDumpNamesTheSpeakerAndTheWindow) {
  TextEngine e(">ツムギ\n■\\\n");
  e.RunToWait();
  const auto dump = nlohmann::json::parse(DumpState(e.f(), 0));
  EXPECT_EQ(dump["speaker"], "ツムギ");
  EXPECT_EQ(dump["window_shown"], true);
  EXPECT_EQ(dump["novel"], false);
  // Row 0 of the page holds the speaker's name, which is why window text starts in row 1.
  EXPECT_EQ(dump["text_page"][0], "ツムギ");
}

TEST(MessageWindow, GameWithoutWindowPicturesStillTypes) {
  TextEngine e("あ\\\n", 1, Pictures{});
  e.RunToWait();
  EXPECT_EQ(e.Row(1), "  あ");
  // Without a panel picture the text lies straight on the black scene, so ink is counted against
  // black.
  EXPECT_GT(InkPixels(e.Screen(), TextCell(1, 2), kBlack), 10);
  for (int i = 0; i < 10; ++i) AnimateClickWait(e.f());  // no mark picture: nothing drawn
  EXPECT_EQ(PixelAt(e.f().PB, kMarkX + 5, kMarkY + 5), kBlack);
}

TEST(MessageWindow, ChangedTextSettingsTakeEffectOnTheShownPage) {
  TextEngine e("■\\\n");
  e.RunToWait();
  TForm1& f = e.f();
  // Measured before the settings change, as the same ■ is drawn again at the new size in the same
  // place.
  const int small_ink = InkPixels(f.PB, TextCell(1, 2));
  f.settings.FONTSIZE = 28;
  f.settings.TXBG_B = 200;  // the left half of the window is tinted
  // The page is already at its wait and nothing more is typed, so the new size and tint can only
  // appear if this call redraws the stored page.
  ApplyTextLookSettings(f);
  // The tint goes into the skin, and the skin over the scene: both blends lose a level.
  const Bgr tinted{200 * 255 / 256 * 255 / 256, 38, 18};
  // The cell now has the tinted panel behind it; counting against the old panel colour would take
  // the whole background for ink.
  EXPECT_GT(InkPixels(f.PB, TextCell(1, 2), tinted), small_ink * 3 / 2);
  EXPECT_EQ(PixelAt(f.PB, kWindowX + 5, kWindowY + 100), tinted);
  // The tint mask ends before x = 700, so this part of the panel keeps its colour.
  EXPECT_EQ(PixelAt(f.PB, kWindowX + 700, kWindowY + 100), kPanelColour);
}

TEST(MessageWindow, TextFormsPlaceEachByteAtItsPitch) {
  TextEngine e("");
  TForm1& f = e.f();
  // The draw functions take Shift-JIS, where ■ is two bytes. The string is four bytes long and has
  // a pitch of 13 pixels for each.
  const std::string text = *Utf8ToSjis("■■");
  // Left edges of the ink of the first and the second character.
  auto edges = [](const Picture& p) {
    std::vector<int> starts;
    bool inside = false;
    for (int x = 0; x < p.width; ++x) {
      bool ink = false;
      // Reading one byte of the pixel is enough for white ink on black, and the threshold skips
      // faint edges. A start is noted where ink follows a clear column, so the two characters must
      // not touch.
      for (int y = 0; y < p.height; ++y) ink = ink || p.Row(y)[x * 3] > 128;
      if (ink && !inside) starts.push_back(x);
      inside = ink;
    }
    return starts;
  };
  struct Case {
    const char* name;
    int form;   // 0 string, 1 centred, 2 centred with pitch 20
    int shift;  // of the first character against the plain string
    int spacing;
  };
  // Centring moves the text left by half its width: 4 * 13 / 2 = 26. With pitch 20 the second
  // character starts 40 pixels on and is 26 wide, and half of 66 is 33.
  const Case cases[] = {
      {"string", 0, 0, 26}, {"centred", 1, -26, 26}, {"centred pitch", 2, -33, 40}};
  Picture plain(300, 60);
  DrawTextString(f, text, 100, plain, 0, 10);
  const std::vector<int> base = edges(plain);
  ASSERT_EQ(base.size(), 2u);
  for (const Case& c : cases) {
    Picture picture(300, 60);
    if (c.form == 0) DrawTextString(f, text, 100, picture, 0, 10);
    if (c.form == 1) DrawTextCentred(f, text, 100, picture, 0, 10);
    if (c.form == 2) DrawTextCentredPitch(f, text, 100, 20, picture, 0, 10);
    const std::vector<int> starts = edges(picture);
    ASSERT_EQ(starts.size(), 2u) << c.name;
    // Shifts are measured from the plain string and not from x = 100, because the glyph has a
    // margin of its own inside its cell.
    EXPECT_EQ(starts[0] - base[0], c.shift) << c.name;
    EXPECT_EQ(starts[1] - starts[0], c.spacing) << c.name;
  }
  Picture coloured(300, 60);
  DrawTextString(f, text, 100, coloured, 2, 10);  // palette entry 2 is red
  EXPECT_EQ(BrightestPixel(coloured, CellRect{0, 0, 300, 60}), InkOf(0x0000FF));
}

TEST(MessageWindow, OddLayoutValuesStayInsideThePictures) {
  // Sizes and offsets no game should have; nothing may be drawn outside a picture.
  std::string config = WindowConfig(1);
  // The values are replaced one after another in the same text, so the engine has to cope with all
  // of them at once.
  for (const auto& [key, value] : {std::pair{"TXW_OFS_X:20", "TXW_OFS_X:-300"},
                                   {"TXW_SIZE_X:760", "TXW_SIZE_X:5000"},
                                   {"TXW_SIZE_Y:180", "TXW_SIZE_Y:-5"},
                                   {"NP_OFS_Y:-30", "NP_OFS_Y:-2147483647"},
                                   {"NP_SZ_X:160", "NP_SZ_X:100000"},
                                   {"CLICK_WAIT_PAT:4", "CLICK_WAIT_PAT:2147483647"},
                                   {"CLICK_WAIT_TIMING:1", "CLICK_WAIT_TIMING:-3"},
                                   {"CLICK_WAIT_OFS_X:700", "CLICK_WAIT_OFS_X:1000"},
                                   {"TX_PITCH_X:13", "TX_PITCH_X:2147483647"},
                                   {"MOJI_MAX_X:40", "MOJI_MAX_X:0"}}) {
    const std::size_t at = config.find(key);
    // A key missing from the fixture's configuration would leave its odd value untried, so that
    // stops the test.
    ASSERT_NE(at, std::string::npos) << key;
    config.replace(at, std::string(key).size(), value);
  }
  Engine e({{"main", ">ツムギ\n<るび>漢字。[2]あいう\\\n"}, {"_config", config}}, WindowPictures());
  ASSERT_TRUE(e.Start().ok);
  e.RunFor(3000);
  // Drawing without a crash is not enough: the script must still get through name, ruby and text
  // to its page wait.
  EXPECT_EQ(e.form->script.saved.wait_state, kWaitPage);
  // Forty ticks run the mark with its huge frame count, negative timing and a position far to the
  // right.
  for (int i = 0; i < 40; ++i) AnimateClickWait(*e.form);
  NewPage(*e.form);
  EXPECT_TRUE(e.form->text.saved.shown);
}

}  // namespace
}  // namespace tsumugi

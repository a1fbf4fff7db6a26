// The script editor's picture page: which names a search takes and how its grid is laid out,
// the thumbnails cut from the pictures, the preview of the placed scene, and the filters kept
// in the developer settings.

#include "devtools/picture_search.h"

#include <gtest/gtest.h>

#include "devtools/editor_game.h"
#include "devtools/picture_thumbnails.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Crlf;
using testing::EditorGame;
using testing::Sjis;

TEST(PictureSearch, TakesNamesByTheMatchWordAndTheOperator) {
  const std::vector<std::string> names = {"BG01", "BG02_NIGHT", "CHR_A", "chr_a_night", "EV01"};
  struct Case {
    const char* word;
    const char* second;
    MatchOperator op;
    std::vector<std::string> taken;
  };
  const std::vector<Case> cases = {
      {"bg", "", MatchOperator::kAnd, {"BG01", "BG02_NIGHT"}},
      {"CHR", "night", MatchOperator::kAnd, {"chr_a_night"}},
      {"CHR", "NIGHT", MatchOperator::kNot, {"CHR_A"}},
      // OR also takes a name with only the second word.
      {"BG", "ev", MatchOperator::kOr, {"BG01", "BG02_NIGHT", "EV01"}},
      {"", "NIGHT", MatchOperator::kOr, {"BG02_NIGHT", "chr_a_night"}},
      {"", "NIGHT", MatchOperator::kAnd, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " / " + c.second);
    EXPECT_EQ(SearchNames(names, c.word, c.second, c.op), c.taken);
  }
}

TEST(PictureSearch, TheGridFollowsTheCountAndShowsSixtyAtMost) {
  struct Case {
    std::size_t count;
    int columns, cell_width, cell_height;
  };
  for (const Case& c : std::vector<Case>{{8, 5, 192, 150},
                                         {9, 8, 120, 100},
                                         {24, 8, 120, 100},
                                         {30, 10, 96, 75},
                                         {40, 10, 96, 75},
                                         {41, 12, 80, 60}}) {
    const ThumbnailGrid grid = GridFor(c.count);
    EXPECT_EQ(grid.columns, c.columns) << c.count;
    EXPECT_EQ(grid.cell_width, c.cell_width) << c.count;
    EXPECT_EQ(grid.cell_height, c.cell_height) << c.count;
  }
  std::vector<std::string> many;
  for (int i = 0; i < 70; ++i) many.push_back("PIC" + std::to_string(i));
  const std::vector<std::string> taken = SearchNames(many, "PIC", "", MatchOperator::kAnd);
  EXPECT_EQ(taken.size(), 61u) << "the search stops once more than 60 are taken";
  const ThumbnailGrid grid = GridFor(taken.size());
  EXPECT_EQ(GridCell(grid, 79, 59, taken.size()), 0);
  EXPECT_EQ(GridCell(grid, 80, 60, taken.size()), 13);
  EXPECT_EQ(GridCell(grid, 11 * 80, 4 * 60, taken.size()), 59);
  EXPECT_EQ(GridCell(grid, 0, 5 * 60, taken.size()), std::nullopt) << "the 61st is not shown";
  EXPECT_EQ(GridCell(grid, 12 * 80, 0, taken.size()), std::nullopt);
}

TEST(PictureSearch, ThumbnailSourceTakesTheMaskFreeHalfAndTheTrimWindow) {
  struct Case {
    const char* name;
    int width, height;
    bool mask_half;
    std::optional<TrimWindow> trim;
    PixelRect source;
  };
  const std::vector<Case> cases = {
      {"whole", 800, 600, false, std::nullopt, {0, 0, 800, 600}},
      {"colour half", 800, 600, true, std::nullopt, {0, 0, 400, 600}},
      // 1.333 x 200 = 266 wide, centred on x 400.
      {"trimmed", 800, 600, false, TrimWindow{50, 200}, {267, 50, 266, 200}},
      {"trimmed half", 800, 600, true, TrimWindow{0, 300}, {1, 0, 399, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelRect r = ThumbnailSource(c.width, c.height, c.mask_half, c.trim);
    EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}),
              (std::array{c.source.x, c.source.y, c.source.width, c.source.height}));
  }
}

constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kGreen{0, 255, 0};
constexpr Bgr kBlue{255, 0, 0};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kGrey{128, 128, 128};

// A standing picture whose trim window (50 rows from row 50, 266 wide, centred) is red on green.
Picture Bust() {
  Picture picture = testing::SolidPicture(400, 600, kGreen);
  for (int y = 50; y < 250; ++y) {
    for (int x = 67; x < 333; ++x) std::copy(kRed.begin(), kRed.end(), picture.Row(y) + x * 3);
  }
  return picture;
}

// Colour on the left, its white mask on the right.
Picture SideBySide() {
  Picture picture = testing::SolidPicture(800, 600, kWhite);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 400; ++x) std::copy(kRed.begin(), kRed.end(), picture.Row(y) + x * 3);
  }
  return picture;
}

Bgr PixelOf(const DialogImage& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
  return {image.bgr[at], image.bgr[at + 1], image.bgr[at + 2]};
}

// Blending a sprite through its full mask may round a channel by one.
::testing::AssertionResult Near(Bgr got, Bgr want) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > 1) {
      return ::testing::AssertionFailure()
             << int(got[0]) << "," << int(got[1]) << "," << int(got[2]);
    }
  }
  return ::testing::AssertionSuccess();
}

const testing::Pictures kPictures = {
    {"CHR_A", Bust()}, {"TWO_A", SideBySide()}, {"BG_A", testing::SolidPicture(800, 600, kBlue)}};

TEST(PictureSearch, ThumbnailsAreDecodedCutAndStretchedIntoTheirCells) {
  struct Case {
    const char* word;
    bool side_by_side;           // TACHI_TYPE 1
    Bgr top_left, bottom_right;  // of the first cell, 192 x 150
  };
  const std::vector<Case> cases = {
      {"CHR", false, kGreen, kGreen},
      {"#chr", false, kRed, kRed},
      {"TWO", false, kRed, kWhite},
      {"TWO", true, kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.side_by_side ? " side by side" : ""));
    EditorGame game(kPictures);
    if (c.side_by_side) game.config += "TACHI_TYPE:1\n";
    game.Start(Crlf({"一行目\\"}));
    game.Play("100 menu Developer/Script Editor\n200 dialog tab 絵\n" +
                  std::string("210 dialog text Match1 ") + c.word + "\n220 dialog click 検索\n",
              300);
    EXPECT_EQ(game.engine.platform.InputErrors(), 0);
    const DialogImage& sheet = game.engine.form->devtools.editor.Model().Find("Thumbs")->image;
    ASSERT_EQ(sheet.width, 960);
    ASSERT_EQ(sheet.height, 300);
    EXPECT_EQ(PixelOf(sheet, 0, 0), c.top_left);
    EXPECT_EQ(PixelOf(sheet, 191, 149), c.bottom_right);
    EXPECT_EQ(PixelOf(sheet, 192, 0), kGrey) << "one result: the second cell stays grey";
  }
}

// The preview shows the placed scene and, while another button is held on a thumbnail, that
// picture alone; the game's own scene and sprite state stay as they were.
TEST(PictureSearch, ThePreviewShowsThePlacedSceneAndLeavesTheGameAlone) {
  EditorGame game(kPictures);
  game.Start(Crlf({"一行目\\"}));
  TForm1& f = *game.engine.form;
  const Picture scene = f.screens.scene;
  const std::string sprites = f.layers.saved.sprite_state;
  const DialogModel& model = f.devtools.editor.Model();
  const auto preview = [&] { return model.Find("Preview")->image; };
  game.Play(
      "100 menu Developer/Script Editor\n200 dialog tab 絵\n"
      "210 dialog text Match1 _A\n220 dialog click 検索\n"
      // BG_A, CHR_A and TWO_A in archive order; BG_A is the first.
      "300 dialog set Slot 0\n310 dialog mouse-down Thumbs 10 10 left\n"
      "320 dialog mouse-up Thumbs 10 10 left\n",
      400);
  ASSERT_EQ(preview().width, 289);
  ASSERT_EQ(preview().height, 225);
  EXPECT_EQ(PixelOf(preview(), 144, 112), kBlue);
  EXPECT_EQ(model.Find("LineBox")->text, "@bg BG_A");

  game.Play(
      "500 dialog set Slot 1\n510 dialog mouse-down Thumbs 200 10 left\n"
      "520 dialog mouse-up Thumbs 200 10 left\n",
      600);
  EXPECT_EQ(model.Find("LineBox")->text, "@spr CHR_A");
  // The one standing picture stands in the middle, its red window in the upper part.
  EXPECT_TRUE(Near(PixelOf(preview(), 144, 50), kRed));
  EXPECT_TRUE(Near(PixelOf(preview(), 144, 200), kGreen));
  EXPECT_EQ(PixelOf(preview(), 10, 112), kBlue);

  game.Play("700 dialog mouse-down Thumbs 400 10 right\n", 750);
  EXPECT_EQ(PixelOf(preview(), 10, 112), kRed) << "TWO_A alone, stretched";
  EXPECT_EQ(PixelOf(preview(), 280, 112), kWhite);
  game.Play("800 dialog mouse-up Thumbs 400 10 right\n", 850);
  EXPECT_TRUE(Near(PixelOf(preview(), 144, 50), kRed)) << "the placed scene again";
  EXPECT_EQ(PixelOf(preview(), 10, 112), kBlue);

  EXPECT_EQ(game.engine.platform.InputErrors(), 0);
  EXPECT_EQ(f.screens.scene.pixels, scene.pixels);
  EXPECT_EQ(f.layers.saved.sprite_state, sprites);
}

// The boxes open from the scene the runner last drew; a click on a result places it in the
// chosen slot and builds the line from the boxes.
TEST(PictureSearch, PlacementFillsTheSlotsAndBuildsTheLine) {
  struct Case {
    const char* recorded;            // the last `@spr` argument recorded
    int slot;                        // the slot selected on opening
    std::vector<std::string> boxes;  // BG, one, left, right, three left, centre, right
    int click_slot;
    const char* line;  // after BG_A (the first result) is clicked into `click_slot`
  };
  const std::vector<Case> cases = {
      {"", 0, {"BG9", "", "", "", "", "", ""}, 0, "@bg BG_A"},
      {"A", 1, {"BG9", "A", "", "", "", "", ""}, 1, "@spr BG_A"},
      {"A:B", 2, {"BG9", "", "A", "B", "", "", ""}, 3, "@spr A,BG_A"},
      {"A,B,C", 4, {"BG9", "", "", "", "A", "B", "C"}, 5, "@spr A,BG_A,C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    EditorGame game(kPictures);
    game.Start(Crlf({"一行目\\"}));
    game.engine.form->layers.editor.background = "BG9";
    game.engine.form->layers.editor.sprites = c.recorded;
    const DialogModel& model = game.engine.form->devtools.editor.Model();
    const std::vector<const char*> ids = {"BgName",    "OneName",     "LeftName",  "RightName",
                                          "ThreeLeft", "ThreeCentre", "ThreeRight"};
    game.Play("100 menu Developer/Script Editor\n", 150);
    EXPECT_EQ(model.Find("Slot")->value, c.slot);
    for (std::size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(model.Find(ids[i])->text, c.boxes[i]) << ids[i];
    game.Play(
        "200 dialog tab 絵\n210 dialog text Match1 BG_\n220 dialog click 検索\n230 dialog set "
        "Slot " +
            std::to_string(c.click_slot) + "\n240 dialog mouse-down Thumbs 10 10 left\n",
        300);
    EXPECT_EQ(model.Find("LineBox")->text, c.line);
    EXPECT_EQ(game.engine.platform.InputErrors(), 0);
  }
}

}  // namespace
}  // namespace tsumugi

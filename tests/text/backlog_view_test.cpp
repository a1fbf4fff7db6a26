// The backlog view over a small layout: which rows it shows, where the voice marks and the
// thumb land, and how its buttons, the thumb and the wheel scroll it.

#include "text/backlog_view.h"

#include <gtest/gtest.h>

#include <string>

#include "core/system_variables.h"
#include "engine/screens.h"
#include "shell/frame_loop.h"
#include "shell/input.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"
#include "text/backlog.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::PixelAt;
using testing::SolidPicture;

// Ten rows of 30 pixels from (40, 40); a 200-pixel track from (710, 130); the buttons above
// and below it.
constexpr const char* kLogLayout =
    "LOG_BAR:700,100,0,0\nLOG_BAR_INSIDE:10,30,30,230\nLOG_BAR_UP:710,100,730,120\n"
    "LOG_BAR_DOWN:710,340,730,360\nLOG_WINDOW:40,40,680,560\nLOG_FONTSIZE:12\nLOG_LINES:10\n";
// LOG_BAR_INSIDE counts from LOG_BAR's corner: the track starts at 100 + 30 = 130 and ends at 100
// + 230 = 330, so a 20-pixel thumb has 180 pixels of travel.
constexpr int kTrackTop = 130;
constexpr int kThumbX = 710;
constexpr int kRowTop = 40;
constexpr int kPitch = 30;

constexpr Bgr kRed = {0, 0, 255};
constexpr Bgr kGreen = {0, 255, 0};
constexpr Bgr kBlue = {255, 0, 0};
constexpr Bgr kYellow = {0, 255, 255};
constexpr Bgr kGrey = {128, 128, 128};
// An opaque colour over anything: (d * 0 + s * 255) >> 8.
Bgr Drawn(Bgr c) {
  // Blending loses a level even for opaque pictures: 255 comes out as 254 and 128 as 127. Drawn
  // pictures must be compared through this function, not with their plain colour.
  return {static_cast<std::uint8_t>(c[0] * 255 >> 8), static_cast<std::uint8_t>(c[1] * 255 >> 8),
          static_cast<std::uint8_t>(c[2] * 255 >> 8)};
}
constexpr std::uint8_t kScene = 200;
// The scene keeps 40/256 of its light behind the rows, so 200 becomes 31.
constexpr std::uint8_t kBackdrop = kScene * 40 / 256;

// An opaque picture of w x h, its mask beside or below its colour.
Picture Opaque(int w, int h, Bgr colour, bool side_by_side) {
  // The mask takes as much room as the colour, to its right or below it. It is white all over,
  // which makes every pixel of the picture opaque.
  Picture p(side_by_side ? 2 * w : w, side_by_side ? h : 2 * h);
  const Picture c = SolidPicture(w, h, colour);
  const Picture m = SolidPicture(w, h, {255, 255, 255});
  for (int y = 0; y < h; ++y) {
    std::copy(c.Row(y), c.Row(y) + 3 * w, p.Row(y));
    std::copy(m.Row(y), m.Row(y) + 3 * w, side_by_side ? p.Row(y) + 3 * w : p.Row(h + y));
  }
  return p;
}

// The colours tell the looks apart by a single pixel: a voice mark is green at rest and blue under
// the pointer, a button grey at rest and yellow while held. Red belongs to the thumb alone.
testing::Pictures LogPictures(int thumb_height) {
  return {{"sys_bl_cur", Opaque(20, thumb_height, kRed, true)},
          {"sys_bl_VR1", Opaque(16, 12, kGreen, false)},
          {"sys_bl_VR2", Opaque(16, 12, kBlue, false)},
          {"sys_bl_up1", Opaque(20, 20, kGrey, true)},
          {"sys_bl_down1", Opaque(20, 20, kGrey, true)},
          {"sys_bl_up2", Opaque(20, 20, kYellow, true)},
          {"sys_bl_down2", Opaque(20, 20, kYellow, true)}};
}

class BacklogViewTest : public ::testing::Test {
 protected:
  // `count` entries "line N"; `voices` entries hold "@V" + N instead.
  void Open(int count, std::initializer_list<int> voices, int pitch = kPitch,
            int thumb_height = 20) {
    const std::string config = std::string(testing::kTestConfig) + kLogLayout +
                               "LOG_PITCH:" + std::to_string(pitch) + "\n";
    // A second call in the same test replaces the engine, so a reference taken from f() or view()
    // before it must not be used afterwards.
    engine_ = std::make_unique<Engine>(testing::Scripts{{"main", "\\\n"}, {"_config", config}},
                                       LogPictures(thumb_height));
    ASSERT_TRUE(engine_->Start().ok);
    TForm1& f = *engine_->form;
    for (int i = 0; i < count; ++i) {
      const bool voice = std::find(voices.begin(), voices.end(), i) != voices.end();
      // The "@" marks a voice entry and is not part of the name: "@V25" shows up as "V25" in
      // row_voices. The break after each text is what makes it an entry of its own.
      AppendBacklogText(f.backlog.saved, (voice ? "@V" : "line ") + std::to_string(i));
      BreakBacklogLine(f.backlog.saved);
    }
    f.vars.S[sys::kSavingAllowed] = 1;
    f.screens.scene = SolidPicture(800, 600, {kScene, kScene, kScene});
    // Scene and display differ on purpose: 31 in the open view can come only from the darkened
    // scene, and (1, 2, 3) after the close only from the screen that was kept.
    f.screens.display = SolidPicture(800, 600, {1, 2, 3});
    OpenBacklog(f);
    ASSERT_TRUE(f.backlog.open);
  }
  TForm1& f() { return *engine_->form; }
  BacklogView& view() { return f().backlog.view; }
  Bgr At(int x, int y) { return PixelAt(f().screens.display, x, y); }
  // The top edge of the red thumb in the column x = 712, or -1.
  int ThumbTop() {
    // The column runs through the 20-pixel-wide thumb, so the first red pixel from above is its
    // top edge.
    for (int y = 0; y < 600; ++y) {
      if (At(kThumbX + 2, y) == Drawn(kRed)) return y;
    }
    return -1;
  }
  bool VoiceMarkAt(int row, Bgr colour) {
    // A mark starts 4 pixels above its row, and the probe sits 2 pixels inside the mark: row 5 is
    // read at y = 40 + 150 - 2 = 188.
    return At(42, kRowTop + row * kPitch - 4 + 2) == Drawn(colour);
  }
  // Runs one frame-loop pass after the input queued for now.
  void Pass() {
    ProcessMessages(f());
    AppIdle(f());
  }
  // The event is stamped with the current time, so the ProcessMessages call below delivers it at
  // once. AppIdle does not run here, which lets a test count the passes of a held button from its
  // next Pass().
  void Input(const std::string& line) {
    std::string error;
    ASSERT_TRUE(engine_->platform.LoadInputText(
        std::to_string(engine_->platform.Now()) + " " + line + "\n", &error))
        << error;
    ProcessMessages(f());
  }

  std::unique_ptr<Engine> engine_;
};

TEST_F(BacklogViewTest, OpensOverTheDarkenedSceneWithTheNewestRowsAndTheThumbAtTheBottom) {
  Open(30, {25});
  EXPECT_EQ(At(5, 5), (Bgr{kBackdrop, kBackdrop, kBackdrop}));
  EXPECT_EQ(PixelAt(f().screens.blend, 5, 5), (Bgr{1, 2, 3}));  // kept for the close
  EXPECT_TRUE(f().guards.menu_lock);
  // Entries 20 to 29: the voice of entry 25 is row 5.
  EXPECT_TRUE(VoiceMarkAt(5, kGreen));
  EXPECT_EQ(view().row_voices[5], "V25");
  EXPECT_TRUE(view().row_voices[4].empty());
  EXPECT_EQ(ThumbTop(), kTrackTop + 180);
  EXPECT_EQ(PixelAt(f().PB, 42, kRowTop + 5 * kPitch - 2), Drawn(kGreen));  // shown
  EXPECT_EQ(At(kThumbX + 2, kTrackTop + 180 - 1), (Bgr{kBackdrop, kBackdrop, kBackdrop}));

  FormKeyPress(f(), '\b');
  EXPECT_FALSE(f().backlog.open);
  EXPECT_FALSE(f().guards.menu_lock);
  EXPECT_EQ(At(5, 5), (Bgr{1, 2, 3}));
}

TEST_F(BacklogViewTest, TheWheelScrollsFourEntriesWithinTheOldestAndTheNewest) {
  struct Step {
    int delta;
    int offset;
    int thumb_top;  // 180 pixels of travel over 20 entries
    int voice_row;  // of entry 25, -1 when below the rows
  };
  // One notch of 120 moves four entries and 180 * 4 / 20 = 36 pixels. Offset 4 shows entries 16 to
  // 25, with entry 25 in row 9; offset 8 shows 12 to 21, which leaves it out. The offset stops at
  // 30 - 10 = 20.
  const Step steps[] = {{120, 4, kTrackTop + 180 - 36, 9},
                        {120, 8, kTrackTop + 180 - 72, -1},
                        {120, 12, kTrackTop + 180 - 108, -1},
                        {120, 16, kTrackTop + 36, -1},
                        {120, 20, kTrackTop, -1},
                        {120, 20, kTrackTop, -1},
                        {-120, 16, kTrackTop + 36, -1},
                        {-120, 12, kTrackTop + 72, -1},
                        {-120, 8, kTrackTop + 108, -1},
                        {-120, 4, kTrackTop + 144, 9},
                        {-120, 0, kTrackTop + 180, 5},
                        {-120, 0, kTrackTop + 180, 5}};
  Open(30, {25});
  for (const Step& s : steps) {
    FormMouseWheel(f(), s.delta);
    EXPECT_EQ(view().offset, s.offset);
    EXPECT_EQ(ThumbTop(), s.thumb_top) << s.offset;
    if (s.voice_row >= 0) {
      EXPECT_TRUE(VoiceMarkAt(s.voice_row, kGreen)) << s.offset;
    }
  }
}

TEST_F(BacklogViewTest, AVoiceInTheTopRowOffersNothingUntilItScrollsDown) {
  Open(30, {12});
  FormMouseWheel(f(), 120);
  FormMouseWheel(f(), 120);  // entries 12 to 21
  // Entry 12 is in row 0, where its mark would start at y = 36, above the window's top edge at 40.
  // The row then has no voice to offer either, so the pointer cannot light it.
  EXPECT_FALSE(VoiceMarkAt(0, kGreen));
  EXPECT_TRUE(view().row_voices[0].empty());
  PBMouseMove(f(), 44, kRowTop + 2);
  EXPECT_FALSE(VoiceMarkAt(0, kBlue));

  PBMouseDown(f(), MouseButton::kLeft, 715, 105);  // up: entries 10 to 19
  PBMouseUp(f(), MouseButton::kLeft, 715, 105);
  EXPECT_TRUE(VoiceMarkAt(2, kGreen));
  EXPECT_EQ(view().row_voices[2], "V12");
  PBMouseMove(f(), 44, kRowTop + 2 * kPitch + 5);
  EXPECT_TRUE(VoiceMarkAt(2, kBlue));
  PBMouseMove(f(), 300, kRowTop + 2 * kPitch + 5);  // off the voice column
  EXPECT_TRUE(VoiceMarkAt(2, kGreen));
}

TEST_F(BacklogViewTest, HeldButtonsScrollTwiceAtOnceThenAfterTwelvePassesAndEveryFive) {
  Open(60, {});
  Input("press 715 105");
  EXPECT_EQ(view().offset, 2);
  EXPECT_EQ(At(712, 102), Drawn(kYellow));  // the lit look while held
  std::vector<int> offsets;
  for (int pass = 1; pass <= 22; ++pass) {
    Pass();
    offsets.push_back(view().offset);
  }
  // Passes 1 to 11 keep the 2 of the press itself. Passes 12 to 16 give 4, passes 17 to 21 give 6,
  // and pass 22 gives 8.
  std::vector<int> expected(22, 2);
  for (int pass = 12; pass <= 22; ++pass) expected[pass - 1] = pass < 17 ? 4 : pass < 22 ? 6 : 8;
  EXPECT_EQ(offsets, expected);
  Input("release 715 105");
  for (int pass = 0; pass < 20; ++pass) Pass();
  EXPECT_EQ(view().offset, 8);

  // From 8 the press goes to 6, and passes 12, 17 and 22 bring it to 4, 2 and 0. The later repeats
  // up to pass 40 must stop at 0 rather than go negative.
  Input("press 715 345");  // down, held past the newest
  for (int pass = 0; pass < 40; ++pass) Pass();
  Input("release 715 345");
  EXPECT_EQ(view().offset, 0);
}

TEST_F(BacklogViewTest, TheThumbFollowsThePointerWithinItsTrack) {
  struct Drag {
    int y;
    int offset;  // (180 - (y - 130)) * 50 / 180
  };
  // Sixty entries less ten rows leave offsets 0 to 50. At y = 166 the result is (180 - 36) * 50 /
  // 180 = 40, and pointers beyond either end of the travel count as that end.
  const Drag drags[] = {{kTrackTop, 50},      {kTrackTop + 90, 25}, {kTrackTop - 40, 50},
                        {kTrackTop + 180, 0}, {kTrackTop + 400, 0}, {kTrackTop + 36, 40}};
  Open(60, {});
  // The thumb rests at y = 310, so this press at 140 hits bare track and still takes hold of it.
  // The press point is not kept as a grip: a drag puts the thumb's top at the pointer.
  PBMouseDown(f(), MouseButton::kLeft, kThumbX + 5, kTrackTop + 10);
  EXPECT_EQ(view().held, kBacklogThumb);
  for (const Drag& d : drags) {
    PBMouseMove(f(), kThumbX + 5, d.y);
    EXPECT_EQ(view().offset, d.offset) << d.y;
  }
  PBMouseUp(f(), MouseButton::kLeft, kThumbX + 5, kTrackTop + 36);
  // After the release a move no longer drags, so the offset stays at the 40 of the last step.
  PBMouseMove(f(), kThumbX + 5, kTrackTop);
  EXPECT_EQ(view().offset, 40);
}

TEST_F(BacklogViewTest, AThumbAsTallAsItsTrackOrAPitchOfZeroDisablesOnlyWhatWouldDivide) {
  struct Case {
    const char* name;
    int pitch;
    int thumb_height;
    bool thumb;
    bool voice_column;
  };
  // The drag divides by the track height less the thumb height, which is 0 or negative in the
  // first two cases. Finding the row under the pointer divides by the pitch. Each case loses one
  // of the two functions and must keep the other.
  const Case cases[] = {{"thumb as tall as the track", kPitch, 200, false, true},
                        {"thumb taller than the track", kPitch, 240, false, true},
                        {"pitch 0", 0, 20, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(30, {25}, c.pitch, c.thumb_height);
    EXPECT_EQ(ThumbTop() >= 0, c.thumb);
    PBMouseDown(f(), MouseButton::kLeft, kThumbX + 5, kTrackTop + 50);
    EXPECT_EQ(view().held == kBacklogThumb, c.thumb);
    // The press, move and release run even where the thumb is disabled, so an unguarded division
    // would show up here.
    PBMouseMove(f(), kThumbX + 5, kTrackTop + 60);
    PBMouseUp(f(), MouseButton::kLeft, kThumbX + 5, kTrackTop + 60);
    PBMouseMove(f(), 44, kRowTop + 5 * c.pitch + 2);
    EXPECT_EQ(view().lit_row >= 0, c.voice_column);
  }
}

TEST_F(BacklogViewTest, AnEmptyBacklogOpensWithoutAThumbAndARightClickCloses) {
  Open(0, {});
  // With no entries there is nothing to scroll through: the thumb is left out, and the wheel below
  // must leave the offset at 0.
  EXPECT_EQ(ThumbTop(), -1);
  FormMouseWheel(f(), 120);
  EXPECT_EQ(view().offset, 0);
  PBMouseDown(f(), MouseButton::kRight, 300, 300);
  EXPECT_FALSE(f().backlog.open);
}

}  // namespace
}  // namespace tsumugi

/*
 * Checks, on full-size pictures, which pixels the frames of a screen transition show and how long
 * a run lasts. Prepare builds a job from a number, a speed and a mask; Screens holds the two
 * pictures and draws chosen positions of that job. Flat pictures show which side a pixel came
 * from, noise shows from which place. Random choices in a job come from a fixed sequence, so its
 * frames are the same in every run.
 */
#include "graphics/transition_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blend/blend_reference.h"
#include "blend/test_data.h"
#include "graphics/blend.h"
#include "graphics/screen_buffers.h"

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_data::RandomPicture;
using testing_data::Uniform;

Bytes PixelAt(const Picture& p, int x, int y) {
  return Bytes(p.Row(y) + x * 3, p.Row(y) + x * 3 + 3);
}

RandomSource Counter() {
  // The count lives in the closure, so each call of Counter starts again at 0 and two jobs
  // prepared alike are offered the same values.
  return [n = 0u]() mutable { return n++ * 2654435761u; };
}

TransitionJob Prepare(int number, int speed = 0, const Picture* mask = nullptr) {
  TransitionSetup setup;
  setup.number = number;
  setup.speed_index = speed;
  setup.wipe_mask = mask;
  return PrepareTransition(setup, Counter());
}

// Old and new differ in every byte, so a pixel tells which picture it came from.
struct Screens {
  Picture old_picture = Uniform(kScreenWidth, kScreenHeight, 10);
  Picture new_picture = Uniform(kScreenWidth, kScreenHeight, 240);
  Picture out{kScreenWidth, kScreenHeight};

  // A refused draw fails the test here, so later pixel checks do not have to ask whether a frame
  // was drawn.
  Picture& Draw(TransitionJob& job, int position) {
    EXPECT_TRUE(DrawTransitionFrame(job, old_picture, new_picture, position, out));
    return out;
  }
  bool IsNew(int x, int y) const { return PixelAt(out, x, y) == PixelAt(new_picture, x, y); }
  bool IsOld(int x, int y) const { return PixelAt(out, x, y) == PixelAt(old_picture, x, y); }
};

// Noise on both sides, so a pixel taken from the wrong picture or place shows.
Screens RandomScreens(unsigned seed) {
  std::mt19937 rng(seed);
  Screens s;
  s.old_picture = RandomPicture(kScreenWidth, kScreenHeight, rng);
  s.new_picture = RandomPicture(kScreenWidth, kScreenHeight, rng);
  return s;
}

TEST(TransitionFramesTest, EveryTransitionEndsOnTheWholeNewPicture) {
  std::mt19937 rng(20);
  const Picture old_picture = RandomPicture(kScreenWidth, kScreenHeight, rng);
  const Picture new_picture = RandomPicture(kScreenWidth, kScreenHeight, rng);
  const Picture mask = RandomPicture(kScreenWidth, kScreenHeight, rng);
  std::vector<int> numbers = {-5, 23, 127, 128, 799, 800, 1600, 3200, 6400};
  for (int n = 1; n <= 22; ++n) numbers.push_back(n);
  for (int n : numbers) {
    TransitionJob job = Prepare(n, 0, &mask);
    // A job without frames would skip the loop and leave the output blank, so it is caught first.
    ASSERT_GT(job.frame_count, 0) << n;
    Picture out(kScreenWidth, kScreenHeight);
    // Every position draws (the sanitizer build watches the bounds); the last is the new picture.
    for (int i = 0; i < job.frame_count; ++i) {
      ASSERT_TRUE(DrawTransitionFrame(job, old_picture, new_picture, i, out)) << n << " at " << i;
    }
    EXPECT_EQ(out.pixels, new_picture.pixels) << "transition " << n;
  }
}

TEST(TransitionFramesTest, TransitionZeroHasNoFrames) {
  Screens s;
  TransitionJob job = Prepare(0);
  EXPECT_EQ(job.frame_count, 0);
  EXPECT_FALSE(DrawTransitionFrame(job, s.old_picture, s.new_picture, 0, s.out));
}

TEST(TransitionFramesTest, RejectsPicturesSmallerThanTheScreen) {
  Screens s;
  TransitionJob job = Prepare(8);
  Picture small(kScreenWidth, kScreenHeight - 1);
  Picture short_buffer(kScreenWidth, kScreenHeight);
  short_buffer.pixels.resize(short_buffer.pixels.size() - 1);
  EXPECT_FALSE(DrawTransitionFrame(job, small, s.new_picture, 3, s.out));
  EXPECT_FALSE(DrawTransitionFrame(job, s.old_picture, short_buffer, 3, s.out));
  EXPECT_FALSE(DrawTransitionFrame(job, s.old_picture, s.new_picture, 3, small));
  // The output may not be the new picture, which the frame still has to read.
  EXPECT_FALSE(DrawTransitionFrame(job, s.old_picture, s.new_picture, 3, s.new_picture));
  // None of the refused calls may have drawn anything before giving up, so the output still equals
  // a fresh picture.
  EXPECT_EQ(s.out.pixels, Picture(kScreenWidth, kScreenHeight).pixels);
}

TEST(TransitionFramesTest, WiderPicturesUseTheirScreenArea) {
  std::mt19937 rng(21);
  const Picture wide_old = RandomPicture(2 * kScreenWidth, kScreenHeight, rng);
  const Picture new_picture = RandomPicture(kScreenWidth, kScreenHeight, rng);
  Picture out(kScreenWidth, kScreenHeight);
  TransitionJob job = Prepare(19);  // push: old shifted right by 20 in frame 1
  ASSERT_TRUE(DrawTransitionFrame(job, wide_old, new_picture, 1, out));
  // Old columns move right by 20, so column 799 shows column 779; the right half of the wide
  // picture must not appear.
  EXPECT_EQ(PixelAt(out, 20, 7), PixelAt(wide_old, 0, 7));
  EXPECT_EQ(PixelAt(out, 799, 599), PixelAt(wide_old, 779, 599));
}

TEST(TransitionFramesTest, PositionsOutsideTheRunAreClamped) {
  Screens s;
  TransitionJob job = Prepare(6);
  // Position 1000 becomes the last one. -3 becomes 0, where the first strip shows a single column.
  s.Draw(job, 1000);
  EXPECT_EQ(s.out.pixels, s.new_picture.pixels);
  s.Draw(job, -3);
  EXPECT_TRUE(s.IsNew(0, 0));
  EXPECT_TRUE(s.IsOld(1, 0));
}

TEST(TransitionSpeedTest, RowsAndFallback) {
  EXPECT_EQ(SpeedRow(0).step, 4);
  EXPECT_EQ(SpeedRow(0).period_ms, 8);
  EXPECT_EQ(SpeedRow(0).frame_ms, 20);
  EXPECT_EQ(SpeedRow(1).step, 32);
  EXPECT_EQ(SpeedRow(1).frame_ms, 1);
  EXPECT_EQ(SpeedRow(16).period_ms, 20);
  EXPECT_EQ(SpeedRow(16).frame_ms, 140);
  for (int outside : {-1, 17, 200}) {
    EXPECT_EQ(SpeedRow(outside).frame_ms, 20) << outside;
    EXPECT_EQ(SpeedRow(outside).step, 4) << outside;
  }
}

TEST(TransitionSpeedTest, EffectiveNumber) {
  EXPECT_EQ(EffectiveTransition(-5, false, false), 1);
  EXPECT_EQ(EffectiveTransition(-1, false, false), 1);
  EXPECT_EQ(EffectiveTransition(0, false, false), 0);
  EXPECT_EQ(EffectiveTransition(17, false, false), 17);
  // Either flag forces transition 4, a cut of one frame, even where the number alone would mean no
  // transition at all.
  for (int n : {3, 5000, 0}) {
    EXPECT_EQ(EffectiveTransition(n, true, false), 4) << n;
    EXPECT_EQ(EffectiveTransition(n, false, true), 4) << n;
  }
}

TEST(TransitionSpeedTest, FramesPacingAndDurations) {
  struct Case {
    int number;
    int speed;
    int frames;  // including the closing new picture
    int interval;
    FramePacing pacing;
    int duration_ms;
  };
  using P = FramePacing;
  // The closing frame is not waited for, so a duration is (frames - 1) * interval. Transition 3 at
  // speed 0 has the weights 0, 4, ..., 256, which are 65 frames, plus the closing one, and lasts
  // 65 * 8 = 520 ms. Transition 17 takes the speed as its number of steps, with four passes each:
  // 3 steps make 12 frames and the closing one.
  const Case cases[] = {
      {1, 0, 18, 10, P::kPerPeriod, 170},     // 17 weights 0..256, 16 apart
      {-5, 0, 18, 10, P::kPerPeriod, 170},    // negative numbers are 1
      {2, 9, 34, 15, P::kPerPeriod, 495},     // the speed does not touch 1 and 2
      {3, 0, 66, 8, P::kPerPeriod, 520},      // step 4 every 8 ms
      {3, 16, 258, 20, P::kPerPeriod, 5140},  // @fadein 16: step 1 every 20 ms
      {3, 1, 10, 4, P::kPerPeriod, 36},
      {128, 0, 18, 8, P::kPerPeriod, 136},  // steps of 16 every 8 ms
      {800, 0, 34, 25, P::kPerPeriod, 825},
      {1600, 0, 66, 25, P::kPerPeriod, 1625},
      {5000, 0, 130, 39, P::kPerPeriod, 5031},
      {6400, 0, 258, 25, P::kPerPeriod, 6425},
      {4, 0, 1, 0, P::kPerPeriod, 0},
      {50, 0, 1, 0, P::kPerPeriod, 0},      // no effect of its own: a cut
      {5, 0, 128, 8, P::kPerPeriod, 1016},  // 63 falling and 64 rising steps of 4
      {5, 1, 16, 4, P::kPerPeriod, 60},     // 7 and 8 steps of 32
      {6, 0, 71, 20, P::kFixedInterval, 1400},
      {7, 0, 76, 20, P::kFixedInterval, 1500},  // radius 5..745 below 750
      {8, 0, 117, 20, P::kPerPeriod, 2320},
      {9, 0, 61, 10, P::kFixedInterval, 600},
      {9, 1, 61, 0, P::kFixedInterval, 0},     // T div 2 with T = 1
      {10, 5, 81, 2, P::kFixedInterval, 160},  // T div 3 with T = 8
      {11, 4, 58, 5, P::kFixedInterval, 285},
      {12, 0, 21, 60, P::kPerPeriod, 1200},
      {13, 0, 136, 20, P::kPerPeriod, 2700},
      {14, 0, 51, 20, P::kSleepAfter, 1000},
      {15, 0, 100, 20, P::kFixedInterval, 1980},
      {16, 0, 48, 20, P::kFixedInterval, 940},   // only the 47 odd frames are shown
      {17, 0, 65, 40, P::kFixedInterval, 2560},  // S016 = 0: 16 steps, 4 passes, 2T
      {17, 3, 13, 6, P::kFixedInterval, 72},
      {17, 128, 513, 40, P::kFixedInterval, 20480},
      {17, 200, 65, 40, P::kFixedInterval, 2560},
      {18, 0, 13, 40, P::kPerPeriod, 480},
      {19, 0, 41, 20, P::kPerPeriod, 800},
      {20, 0, 32, 20, P::kPerPeriod, 620},
      {21, 2, 32, 2, P::kPerPeriod, 62},
      {22, 0, 32, 20, P::kPerPeriod, 620},
  };
  for (const Case& c : cases) {
    const TransitionJob job = Prepare(c.number, c.speed);
    EXPECT_EQ(job.frame_count, c.frames) << c.number << "/" << c.speed;
    EXPECT_EQ(job.interval_ms, c.interval) << c.number << "/" << c.speed;
    EXPECT_EQ(job.pacing, c.pacing) << c.number << "/" << c.speed;
    EXPECT_EQ(TransitionDurationMs(job), c.duration_ms) << c.number << "/" << c.speed;
  }
}

TEST(TransitionSpeedTest, OnlyCatalogueEffectsMarkAnAbort) {
  // The two flags are separate: transition 1 can be aborted, yet does not mark it. 50 is a cut and
  // stays unmarked although its number lies above the catalogue.
  for (int n : {1, 2, 3, 4, 128, 50}) EXPECT_FALSE(Prepare(n).marks_abort) << n;
  for (int n = 5; n <= 22; ++n) EXPECT_TRUE(Prepare(n).marks_abort) << n;
  for (int n : {1, 6, 300}) EXPECT_TRUE(Prepare(n).abortable) << n;
}

TEST(FadeTest, CrossFadeAndShortFadeWeights) {
  Screens s = RandomScreens(22);
  auto expect_weight = [&](int w) {
    // The weight belongs to the new picture, in 256ths: position 3 of the cross fade has 3 * 24 =
    // 72.
    const Bytes old_px = PixelAt(s.old_picture, 123, 456),
                new_px = PixelAt(s.new_picture, 123, 456);
    EXPECT_EQ(PixelAt(s.out, 123, 456), reference::BlendConstant(new_px, old_px, w)) << w;
  };
  TransitionJob cross = PrepareCrossFade(24, 40);
  EXPECT_EQ(cross.frame_count, 12);  // 0, 24, ..., 240, then the new picture
  s.Draw(cross, 0);
  EXPECT_EQ(s.out.pixels, s.old_picture.pixels);
  s.Draw(cross, 3);
  expect_weight(72);
  TransitionJob short_fade = PrepareShortFade();
  EXPECT_FALSE(short_fade.abortable);
  EXPECT_EQ(short_fade.frame_count, 27);
  EXPECT_EQ(TransitionDurationMs(short_fade), 520);
  // This fade starts at 48 instead of 0. Rising by 8, it has 48 + 25 * 8 = 248 at position 25, and
  // position 26 is the new picture.
  s.Draw(short_fade, 0);
  expect_weight(48);
  s.Draw(short_fade, 25);
  expect_weight(248);
  // A step of 0 counts as 1, giving the weights 0 to 256 and the closing frame, 258 in all. The
  // interval of 0 also becomes 1.
  TransitionJob degenerate = PrepareCrossFade(0, 0);  // never a fade without end
  EXPECT_EQ(degenerate.frame_count, 258);
  EXPECT_EQ(degenerate.interval_ms, 1);
}

TEST(MaskWipeTest, ThresholdFallsThenOffsetRises) {
  Screens s;
  const Picture mask = Uniform(kScreenWidth, kScreenHeight, 255);
  TransitionJob job = Prepare(5, 1, &mask);  // step 32: a = 224, 192, ..., 32, then 0 .. 224
  const int old_v = 10, new_v = 240;
  auto expect = [&](int position, int m) {
    s.Draw(job, position);
    EXPECT_EQ(s.out.Row(300)[600], (old_v * (255 - m) + new_v * m) >> 8) << position;
  };
  // The mask is white everywhere, so the new picture's weight is 255 - a while the threshold
  // falls. Here it is 31, which gives (10 * 224 + 240 * 31) >> 8 = 37.
  expect(0, 255 - 224);
  expect(6, 255 - 32);
  // Full weight gives 61200 >> 8 = 239, not 240; it takes the closing frame to show the new
  // picture exactly.
  expect(7, 255);  // rising phase: a = 0
  expect(14, 255);
}

TEST(MaskWipeTest, MaskOfAnotherSizeIsClampedToTheScreen) {
  Screens s;
  Picture small(2, 2);
  const std::uint8_t levels[4] = {0, 64, 128, 255};
  for (int i = 0; i < 4; ++i) std::memset(small.Row(i / 2) + (i % 2) * 3, levels[i], 3);
  Picture large = Uniform(900, 700, 0);
  // The screen's last pixel is 200, while the 255 lies beyond the screen and must not be used.
  std::memset(large.Row(599) + 799 * 3, 200, 3);
  std::memset(large.Row(650) + 850 * 3, 255, 3);

  struct Case {
    const Picture* mask;
    int x, y, level;
  };
  // Beyond its edge a small mask repeats its last column and row, so (798, 0) reads (1, 0). It is
  // not stretched, which would give screen pixel (1, 0) the level 0 instead of 64. Having no mask
  // counts as level 0.
  const Case cases[] = {
      {&small, 0, 0, 0},     {&small, 1, 0, 64},      {&small, 798, 0, 64},
      {&small, 0, 598, 128}, {&small, 799, 599, 255}, {&large, 799, 599, 200},
      {&large, 798, 599, 0}, {nullptr, 400, 300, 0},
  };
  const int old_v = 10, new_v = 240;
  for (const Case& c : cases) {
    TransitionJob job = Prepare(5, 0, c.mask);  // step 4: position 63 is the rising phase's a = 0
    s.Draw(job, 63);
    EXPECT_EQ(s.out.Row(c.y)[c.x * 3], (old_v * (255 - c.level) + new_v * c.level) >> 8)
        << c.x << "," << c.y;
  }
}

TEST(MaskWipeTest, DamagedMaskIsTreatedAsBlank) {
  Screens s;
  Picture damaged(kScreenWidth, kScreenHeight);
  // Width and height still claim a full screen while no pixel is left. Level 0 then gives 2550 >>
  // 8 = 9, one below the old value.
  damaged.pixels.clear();
  TransitionJob job = Prepare(5, 0, &damaged);
  s.Draw(job, 63);
  EXPECT_EQ(s.out.Row(0)[0], (10 * 255) >> 8);
}

TEST(GeometryTest, StripsRevealColumnByColumn) {
  Screens s;
  TransitionJob job = Prepare(6);
  // Strips are 16 columns wide. At position 5 strip 0 shows columns 0 to 5, strip 3 shows 48 to
  // 50, and strip 10 has not begun.
  s.Draw(job, 5);  // strip j shows 6 - j columns
  EXPECT_TRUE(s.IsNew(5, 0));
  EXPECT_TRUE(s.IsOld(6, 0));
  EXPECT_TRUE(s.IsNew(16 * 3 + 2, 599));
  EXPECT_TRUE(s.IsOld(16 * 3 + 3, 599));
  EXPECT_TRUE(s.IsOld(16 * 10, 100));
  s.Draw(job, 64);  // the last strip is full
  EXPECT_EQ(s.out.pixels, s.new_picture.pixels);
}

TEST(GeometryTest, IrisGrowsFromTheCentre) {
  Screens s;
  TransitionJob job = Prepare(7);
  // The radius is 5 + 10 * position. (417, 317) lies 17 off both ways, 578 against 25 * 25 = 625,
  // and is inside; 18 both ways gives 648 and is outside.
  s.Draw(job, 2);  // radius 25
  EXPECT_TRUE(s.IsNew(425, 300));
  EXPECT_TRUE(s.IsOld(426, 300));
  EXPECT_TRUE(s.IsNew(400, 275));
  EXPECT_TRUE(s.IsOld(400, 274));
  EXPECT_TRUE(s.IsNew(417, 317));
  EXPECT_TRUE(s.IsOld(418, 318));
  EXPECT_TRUE(s.IsOld(0, 0));
}

TEST(GeometryTest, IrisSizeFollowsTheOverlayPosition) {
  TransitionSetup setup;
  setup.number = 7;
  setup.overlay_layer = 400;
  setup.overlay_x = 300;
  // Radii 5, 15, ..., 495 make 50 frames, plus the closing one.
  EXPECT_EQ(PrepareTransition(setup, Counter()).frame_count, 51);  // radius below 500
  // An overlay far off the screen must not stretch the run without limit.
  setup.overlay_x = 2'000'000'000;
  const TransitionJob far = PrepareTransition(setup, Counter());
  EXPECT_LE(TransitionDurationMs(far), 3000);
}

int TileWeight(const Picture& out, int tile) {
  // Tiles are 80 by 60, ten to a row, and the centre is sampled: tile 23 gives (280, 150). The
  // byte returned is the brightness there, 159 for a weight of 160.
  const int x = (tile % 10) * 80 + 40, y = (tile / 10) * 60 + 30;
  return out.Row(y)[x * 3];
}

TEST(GeometryTest, TilesFadeInOneStartPerStep) {
  Screens s;
  s.old_picture = Uniform(kScreenWidth, kScreenHeight, 0);
  s.new_picture = Uniform(kScreenWidth, kScreenHeight, 255);
  TransitionJob job = Prepare(8);
  std::vector<bool> seen(100);
  // at() throws for a tile number outside 0 to 99, and the count then shows that no tile is
  // missing.
  for (int tile : job.tile_order) seen.at(tile) = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 100);
  const int t = 40;
  s.Draw(job, t);
  for (int k = 0; k < 100; ++k) {
    // The tile at place k reaches full weight at t = 16 + k. At t = 40, k = 24 is finished, k = 30
    // is 6 steps short with weight 256 - 96 = 160, and k = 40 has not started.
    const int weight = 256 - 16 * std::clamp(16 + k - t, 0, 16);
    EXPECT_EQ(TileWeight(s.out, job.tile_order[k]), (255 * weight) >> 8) << "place " << 16 + k;
  }
  // However late a frame comes, every tile whose start is past shows the new picture whole.
  s.Draw(job, 115);
  EXPECT_EQ(s.out.pixels, s.new_picture.pixels);
}

TEST(GeometryTest, RowsAndColumnsFromBothEnds) {
  Screens s;
  TransitionJob rows = Prepare(9);
  // Even rows enter from the top and odd rows from the bottom, and either side advances 10 rows a
  // frame: after one frame the even rows 0 to 8 and the odd rows 591 to 599 are new.
  s.Draw(rows, 0);
  for (int y : {0, 2, 8, 599, 597, 591}) EXPECT_TRUE(s.IsNew(100, y)) << y;
  for (int y : {1, 10, 589, 598}) EXPECT_TRUE(s.IsOld(100, y)) << y;
  TransitionJob columns = Prepare(10);
  s.Draw(columns, 1);
  for (int x : {0, 18, 799, 781}) EXPECT_TRUE(s.IsNew(x, 300)) << x;
  for (int x : {1, 20, 779, 798}) EXPECT_TRUE(s.IsOld(x, 300)) << x;
}

TEST(GeometryTest, SquaresGrowInEachCell) {
  Screens s;
  TransitionJob job = Prepare(11);
  // Cells are 64 pixels wide, and a half-size h spans centre - h to centre + h - 1: 29 to 34
  // around 32, and 94 to 97 around 96.
  s.Draw(job, 3);  // cell (0,0) half-size 3, cell (1,0) 2, cell (3,0) none
  EXPECT_TRUE(s.IsNew(29, 29));
  EXPECT_TRUE(s.IsNew(34, 34));
  EXPECT_TRUE(s.IsOld(28, 29));
  EXPECT_TRUE(s.IsOld(35, 34));
  EXPECT_TRUE(s.IsNew(94, 30));
  EXPECT_TRUE(s.IsOld(98, 30));
  EXPECT_TRUE(s.IsOld(224, 32));
  s.Draw(job, 56);
  EXPECT_EQ(s.out.pixels, s.new_picture.pixels);  // the bottom row of cells reaches past 600
}

TEST(GeometryTest, MosaicCoarsensOldThenRefinesNew) {
  Screens s = RandomScreens(23);
  TransitionJob job = Prepare(12);
  // Blocks are 2 pixels at both ends of the run and 40 at position 10, where the new picture has
  // taken over. A block takes the colour of its top left pixel.
  s.Draw(job, 0);
  EXPECT_EQ(PixelAt(s.out, 1, 1), PixelAt(s.old_picture, 0, 0));
  EXPECT_EQ(PixelAt(s.out, 2, 3), PixelAt(s.old_picture, 2, 2));
  s.Draw(job, 10);  // blocks of 40 of the new picture
  EXPECT_EQ(PixelAt(s.out, 39, 39), PixelAt(s.new_picture, 0, 0));
  EXPECT_EQ(PixelAt(s.out, 799, 599), PixelAt(s.new_picture, 760, 560));
  s.Draw(job, 19);
  EXPECT_EQ(PixelAt(s.out, 3, 3), PixelAt(s.new_picture, 2, 2));
}

TEST(GeometryTest, SoftWipeBand) {
  Screens s = RandomScreens(24);
  TransitionJob job = Prepare(13);
  for (int i : {10, 60, 100}) {  // band left edges -200, 200, 520
    // The band is 288 columns wide: 32 of weight 0, then a ramp on which the weight of the old
    // picture rises from 0 to 255.
    const int p = -280 + 8 * i;
    s.Draw(job, i);
    if (p > 0) {
      EXPECT_TRUE(s.IsNew(p - 1, 5)) << i;
      EXPECT_TRUE(s.IsNew(p + 31, 5)) << i;  // the band's head of weight 0 is exactly new
    }
    if (p + 288 < 800) {
      EXPECT_TRUE(s.IsOld(p + 288, 5)) << i;
    }
    // The samples are picked so that each position has at least one on the ramp: column 1 at i =
    // 10, and p + 132 with level 100 at the other two. Those off it are skipped.
    for (int x : {std::max(p, 0) + 1, p + 132, 660}) {
      const int v = x - p - 32;  // the ramp's level under column x
      if (x < 0 || x >= kScreenWidth || v < 0 || v > 255) continue;
      const Bytes expected = reference::BlendMasked(
          PixelAt(s.new_picture, x, 5), PixelAt(s.old_picture, x, 5), Bytes(3, v), false);
      EXPECT_EQ(PixelAt(s.out, x, 5), expected) << i << " at " << x;
    }
  }
}

TEST(GeometryTest, SegmentsRevealTwentyFourPerFrame) {
  Screens s;
  TransitionJob job = Prepare(14);
  for (int split : job.segment_split) {
    EXPECT_GE(split, 20);
    EXPECT_LT(split, 620);
  }
  for (int frame : {0, 20, 48}) {
    s.Draw(job, frame);
    int revealed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      const int split = job.segment_split[y];
      // The 600 rows have a left and a right segment each, 1200 in all, and a comparison that
      // holds counts as 1. Frame 48 reaches 49 * 24 = 1176, so 24 segments are still old.
      revealed += s.IsNew(0, y) + s.IsNew(799, y);
      EXPECT_EQ(s.IsNew(0, y), s.IsNew(split - 1, y));
      EXPECT_EQ(s.IsNew(split, y), s.IsNew(799, y));
    }
    EXPECT_EQ(revealed, 24 * (frame + 1));
  }
}

TEST(GeometryTest, WaveMovesBytesSixteenLevelsPerFrame) {
  Screens s;
  s.old_picture = Uniform(kScreenWidth, kScreenHeight, 0);
  s.new_picture = Uniform(kScreenWidth, kScreenHeight, 255);
  TransitionJob job = Prepare(15);
  // The band is 128 rows high and moves down 8 rows a frame, so a row spends 16 frames in it and
  // moves up to 16 levels in each.
  s.Draw(job, 0);  // band rows -124 .. 3
  EXPECT_EQ(s.out.Row(0)[0], 16);
  EXPECT_EQ(s.out.Row(3)[5], 16);
  EXPECT_EQ(s.out.Row(4)[0], 0);
  s.Draw(job, 2);
  EXPECT_EQ(s.out.Row(0)[0], 48);
  EXPECT_EQ(s.out.Row(10)[0], 32);
  // Position 20 is drawn straight after 2, yet row 100 has gained all its eight frames: the amount
  // follows from the position, not from the frames drawn before. Row 0 would be at 256 and stops
  // at its target, 255.
  s.Draw(job, 20);  // row 0 has had its 16 frames
  EXPECT_EQ(s.out.Row(0)[0], 255);
  EXPECT_EQ(s.out.Row(100)[0], 16 * 8);  // frames 13 to 20
  s.Draw(job, 90);                       // the last row's last frame in the band
  EXPECT_EQ(s.out.pixels, s.new_picture.pixels);
}

TEST(GeometryTest, DiagonalStripsGrowAlongXPlusY) {
  Screens s;
  TransitionJob job = Prepare(16);
  // Position i shows the odd frame 2 * i + 1. Strips are 20 wide along x + y, and strip k has
  // frame + 1 - k pixels, at most 20. (20, 0) and (10, 10) share the sum 20, the first of strip 1.
  s.Draw(job, 0);  // frame 1: strip 0 has 2 pixels, strip 1 has 1
  EXPECT_TRUE(s.IsNew(0, 0));
  EXPECT_TRUE(s.IsNew(0, 1));
  EXPECT_TRUE(s.IsOld(2, 0));
  EXPECT_TRUE(s.IsNew(20, 0));
  EXPECT_TRUE(s.IsNew(10, 10));
  EXPECT_TRUE(s.IsOld(21, 0));
  EXPECT_TRUE(s.IsOld(40, 0));
  // Strip 3 covers the sums 60 to 78 here, hence (0, 78) is new and (0, 79) old.
  s.Draw(job, 10);  // frame 21: strips 0..2 full, strip 3 has 19 pixels
  EXPECT_TRUE(s.IsNew(59, 0));
  EXPECT_TRUE(s.IsNew(0, 78));
  EXPECT_TRUE(s.IsOld(0, 79));
  s.Draw(job, 46);  // frame 93 already covers the screen
  EXPECT_EQ(s.out.pixels, s.new_picture.pixels);
}

TEST(GeometryTest, DitherPassesOverThePixelClasses) {
  Screens s;
  s.old_picture = Uniform(kScreenWidth, kScreenHeight, 10);
  s.new_picture = Uniform(kScreenWidth, kScreenHeight, 101);
  TransitionJob job = Prepare(17, 2);  // two steps of four passes
  const int half = (101 + 10) / 2;
  struct Case {
    int position;
    int even_even, odd_odd, even_odd, odd_even;
  };
  // Position p is pass p % 4 of step p / 4. The passes touch, in this order, even row with even
  // column, both odd, even row with odd column, and odd row with even column. At position 6 only
  // the last class still waits for its second step.
  const Case cases[] = {
      {0, half, 10, 10, 10},      {1, half, half, 10, 10},  {3, half, half, half, half},
      {4, 101, half, half, half}, {6, 101, 101, 101, half},
  };
  for (const Case& c : cases) {
    s.Draw(job, c.position);
    EXPECT_EQ(s.out.Row(100)[200 * 3], c.even_even) << c.position;
    EXPECT_EQ(s.out.Row(101)[201 * 3 + 2], c.odd_odd) << c.position;
    EXPECT_EQ(s.out.Row(598)[799 * 3], c.even_odd) << c.position;
    EXPECT_EQ(s.out.Row(599)[0], c.odd_even) << c.position;
  }
}

TEST(GeometryTest, DoorsAndPush) {
  Screens s = RandomScreens(25);
  TransitionJob doors = Prepare(18);
  s.Draw(doors, 0);  // w = 32
  // The doors carry the parts of the new picture next to its centre: 400 - 32 = 368 starts the
  // left one, 400 the right one. The old picture stays in place between them.
  EXPECT_EQ(PixelAt(s.out, 0, 9), PixelAt(s.new_picture, 368, 9));
  EXPECT_EQ(PixelAt(s.out, 31, 9), PixelAt(s.new_picture, 399, 9));
  EXPECT_EQ(PixelAt(s.out, 32, 9), PixelAt(s.old_picture, 32, 9));
  EXPECT_EQ(PixelAt(s.out, 767, 9), PixelAt(s.old_picture, 767, 9));
  EXPECT_EQ(PixelAt(s.out, 768, 9), PixelAt(s.new_picture, 400, 9));
  EXPECT_EQ(PixelAt(s.out, 799, 9), PixelAt(s.new_picture, 431, 9));
  TransitionJob push = Prepare(19);
  s.Draw(push, 1);  // w = 20
  // The new picture enters from the left with its right edge in front, from column 800 - 20 = 780,
  // and the old one moves along instead of being covered.
  EXPECT_EQ(PixelAt(s.out, 0, 9), PixelAt(s.new_picture, 780, 9));
  EXPECT_EQ(PixelAt(s.out, 19, 9), PixelAt(s.new_picture, 799, 9));
  EXPECT_EQ(PixelAt(s.out, 20, 9), PixelAt(s.old_picture, 0, 9));
  EXPECT_EQ(PixelAt(s.out, 799, 9), PixelAt(s.old_picture, 779, 9));
}

TEST(GeometryTest, ZoomAndSlidesBlendTheShiftedPictures) {
  Screens s = RandomScreens(26);
  const Bytes black(3, 0);
  struct Case {
    int number, x, y;
    int old_x, old_y;  // -1: outside the picture, black
    int new_x;
  };
  // Position 0: a = 8. Zoom: 76800 / 308 of the offset from the centre, divided by 256.
  const Case cases[] = {
      {20, 400, 300, 400, 300, 400}, {20, 0, 0, 11, 8, 0},      {20, 799, 599, 788, 591, 799},
      {21, 0, 4, 8, 4, -1},          {21, 400, 4, 408, 4, 152}, {21, 799, 4, -1, 4, 551},
      {22, 0, 4, -1, 4, 248},        {22, 400, 4, 392, 4, 648}, {22, 799, 4, 791, 4, -1},
  };
  // a is both the shift and the weight of the new picture. In the zoom an offset of 400 shrinks to
  // 389, so column 0 shows old column 11, while the new picture stands still. In 21 the old
  // picture moves left by 8 and the new one lies 256 - 8 = 248 to the right, so column 400 shows
  // new column 152; 22 mirrors this.
  for (const Case& c : cases) {
    TransitionJob job = Prepare(c.number);
    s.Draw(job, 0);
    // Places outside a moved picture count as black and are still blended.
    const Bytes old_px = c.old_x < 0 ? black : PixelAt(s.old_picture, c.old_x, c.old_y);
    const Bytes new_px = c.new_x < 0 ? black : PixelAt(s.new_picture, c.new_x, c.y);
    EXPECT_EQ(PixelAt(s.out, c.x, c.y), reference::BlendConstant(new_px, old_px, 8))
        << c.number << " at " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace tsumugi

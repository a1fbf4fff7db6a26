// The animation member's header checks, the frames each step draws, the schedule's pacing and
// the doubling of @animq.

#include "graphics/animation_member.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/little_endian.h"
#include "graphics/animation_schedule.h"
#include "image/enlarge_twice.h"
#include "support/animation_fixture.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::FrameSpec;
using testing::MakeAnimation;
using testing::SolidPicture;

// A small valid member: an 8x8 key frame, a partial frame placed at a negative x, 40 ms a frame
// and ten sound bytes of value 7. The other tests read it back or damage it.
std::vector<std::uint8_t> TwoFrames() {
  return MakeAnimation({{kKeyFrame, SolidPicture(8, 8, {1, 2, 3})},
                        {kPartialFrame, SolidPicture(4, 4, {9, 9, 9}), -3, 5}},
                       40, 8, 8, std::vector<std::uint8_t>(10, 7));
}

// The negative x shows that frame positions are read as signed values. Offsets count from the
// start of the member, so they index it directly.
TEST(AnimationMember, AWrittenMemberReadsBack) {
  const std::vector<std::uint8_t> member = TwoFrames();
  const auto header = ParseAnimationHeader(member, member.size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->duration_ms, 40);
  EXPECT_EQ(header->width, 8);
  ASSERT_EQ(header->frames.size(), 2u);
  EXPECT_EQ(header->frames[1].kind, kPartialFrame);
  EXPECT_EQ(header->frames[1].x, -3);
  EXPECT_EQ(header->frames[1].y, 5);
  EXPECT_EQ(header->sound_size, 10u);
  EXPECT_EQ(member[header->sound_offset], 7);
  const AnimationFrame& first = header->frames[0];
  EXPECT_EQ(member[first.offset], 0xFF) << "frame data is a JPEG";
  EXPECT_EQ(member[first.offset + 1], 0xD8);
}

TEST(AnimationMember, DamagedHeadersAreRefused) {
  const std::vector<std::uint8_t> good = TwoFrames();
  // The frame tables follow a 24-byte header, and their places depend on the frame count. With two
  // frames the data offsets start at 24 + 12 = 36 and the sizes at 24 + 20 = 44, four bytes each.
  const std::size_t n = 2;
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Each case breaks one field and leaves the rest valid, so a refusal can only come from that
  // field. The size 0xFFFFFFFF matters because adding it to an offset in 32 bits would wrap to one
  // less than the offset and seem to fit. Cutting at 30 bytes leaves the header whole but ends
  // inside the tables.
  const std::vector<Case> cases = {
      {"no frames", [](auto& m) { le::WriteU32(m, 0, 0); }},
      {"a count past the bound", [](auto& m) { le::WriteU32(m, 0, kMaxAnimationFrames + 1); }},
      {"a count past the tables", [](auto& m) { le::WriteU32(m, 0, 5000); }},
      {"a duration of 0", [](auto& m) { le::WriteU32(m, 4, 0); }},
      {"a negative duration", [](auto& m) { le::WriteU32(m, 4, 0xFFFFFFF0u); }},
      {"a frame past the member",
       [&](auto& m) { le::WriteU32(m, 24 + 6 * n, static_cast<std::uint32_t>(m.size())); }},
      {"a frame size past the member",
       [&](auto& m) { le::WriteU32(m, 24 + 10 * n + 4, 0xFFFFFFFFu); }},
      {"a sound past the member",
       [](auto& m) { le::WriteU32(m, 16, static_cast<std::uint32_t>(m.size())); }},
      {"a sound offset past the member", [](auto& m) { le::WriteU32(m, 20, 0xFFFFFFF0u); }},
      {"cut in the tables", [](auto& m) { m.resize(30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps one damage from hiding the next.
    std::vector<std::uint8_t> member = good;
    c.damage(member);
    EXPECT_FALSE(ParseAnimationHeader(member, member.size()));
  }
}

TEST(AnimationMember, ARepeatFrameNeedsNoData) {
  std::vector<std::uint8_t> member =
      MakeAnimation({{kKeyFrame, SolidPicture(8, 8, {1, 2, 3})}, {kRepeatFrame, Picture()}}, 40);
  // A repeat frame draws nothing, so an offset far outside the member must not cause a refusal.
  le::WriteU32(member, 24 + 6 * 2 + 4, 0xFFFFFFF0u);  // the repeat frame's offset
  EXPECT_TRUE(ParseAnimationHeader(member, member.size()));
}

// Builds a header without any picture data, which is enough for functions that choose frames by
// their kind alone.
AnimationHeader Kinds(std::vector<int> kinds) {
  AnimationHeader h;
  h.duration_ms = 33;
  for (const int kind : kinds) h.frames.push_back(AnimationFrame{kind});
  return h;
}

constexpr int K = kKeyFrame;
constexpr int P = kPartialFrame;
constexpr int R = kRepeatFrame;

// `i` is the frame now due and `skipped` the number of frames passed over just before it. The
// expected list is in drawing order.
TEST(AnimationMember, FramesEachStepDraws) {
  struct Case {
    const char* name;
    std::vector<int> kinds;
    int i;
    int skipped;
    std::vector<int> draws;
  };
  // A key frame needs nothing before it. A partial frame after a skip is not drawn, since the
  // picture it patches never appeared. A repeat after a skip walks back over at most `skipped`
  // frames and collects key frames until it meets a partial one: from frame 4 with three skipped,
  // K P K K R gives 3, then 2, and stops at 1.
  const std::vector<Case> cases = {
      {"a key frame", {K, P, K}, 2, 1, {2}},
      {"a partial frame on time", {K, P}, 1, 0, {1}},
      {"a partial frame after a skip", {K, P, P}, 2, 1, {}},
      {"a repeat on time", {K, R}, 1, 0, {}},
      {"a repeat after one skipped key frame", {K, P, K, R}, 3, 1, {2}},
      {"several keys before a partial: the earliest last", {K, P, K, K, R}, 4, 3, {3, 2}},
      {"the walk stops at a partial", {K, K, P, K, R}, 4, 3, {3}},
      {"the walk stops at the first frame", {K, K, R}, 2, 5, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FramesToDraw(Kinds(c.kinds), c.i, c.skipped), c.draws);
  }
}

TEST(AnimationMember, TheLastPictureIsRebuiltFromItsKeyFrame) {
  struct Case {
    std::vector<int> kinds;
    std::vector<int> draws;
  };
  // The search goes back to the nearest key frame, then forward through the partial frames after
  // it, leaving out repeats. In K P R P that gives 0, 1 and 3; in K K P R the first key frame is
  // not needed. Without a key frame there is nothing to build on and the list is empty.
  const std::vector<Case> cases = {
      {{K, P, K}, {2}},
      {{K, P, R, P}, {0, 1, 3}},
      {{K, K, P, R}, {1, 2}},
      {{P, R}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FramesRebuilding(Kinds(c.kinds), static_cast<int>(c.kinds.size()) - 1), c.draws);
  }
}

TEST(AnimationSchedule, ALateFrameSkipsWholeDurations) {
  struct Case {
    std::int64_t late;
    int d;
    FrameStep step;
  };
  // Being early lengthens the sleep: 20 ms early at 33 ms a frame waits 53. Being late by exactly
  // one duration still skips nothing and only drops the sleep to 0. Beyond that, whole durations
  // are skipped: 66 / 33 gives two, and with no remainder the next frame waits the full 33 ms.
  const std::vector<Case> cases = {
      {0, 33, {33, 1, 0}},
      {10, 33, {23, 1, 0}},
      {33, 33, {0, 1, 0}},
      {-20, 33, {53, 1, 0}},
      // 100 ms behind at d = 33: three frames skipped, the next one due in 32 ms.
      {100, 33, {32, 4, 3}},
      {66, 33, {33, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.late);
    const FrameStep step = NextFrameStep(c.late, c.d);
    EXPECT_EQ(step.sleep_ms, c.step.sleep_ms);
    EXPECT_EQ(step.advance, c.step.advance);
    EXPECT_EQ(step.skipped, c.step.skipped);
  }
  // Durations of 33 and 15 are taken as 30 and 15 frames a second, so 1000000 / 30 gives 33333
  // after truncation. A duration of 40 is simply multiplied by 1000.
  EXPECT_EQ(DoubledFrameMicros(33), 33333);
  EXPECT_EQ(DoubledFrameMicros(15), 66666);
  EXPECT_EQ(DoubledFrameMicros(40), 40000);
}

TEST(EnlargeTwice, ATinyPictureDoublesWithAverages) {
  // One channel value per pixel, the same in all three bytes.
  Picture small(3, 3);
  // The odd size makes the edge handling visible, and the values differ enough to tell a copied
  // pixel from an average.
  const int values[3][3] = {{0, 100, 200}, {40, 60, 80}, {250, 10, 30}};
  for (int r = 0; r < 3; ++r) {
    for (int j = 0; j < 3; ++j) {
      for (int c = 0; c < 3; ++c) small.Row(r)[3 * j + c] = static_cast<std::uint8_t>(values[r][j]);
    }
  }
  Picture large;
  EnlargeTwice(small, large);
  ASSERT_EQ(large.width, 6);
  ASSERT_EQ(large.height, 6);
  const auto at = [&](int r, int col) { return large.Row(r)[3 * col + 1]; };
  // Each value is halved before the sum, so odd values lose their lowest bit: 255 and 255 would
  // give 254, not 255.
  const auto mean = [](int a, int b) { return (a >> 1) + (b >> 1); };
  // Row 0: pixels, averages, and the last two columns repeating column 3.
  const std::vector<int> row0 = {
      0, mean(0, 100), 100, mean(100, 200), mean(100, 200), mean(100, 200)};
  // With the numbers filled in, this row is 40, 50, 60, 70, 70, 70. Row 1 is then the mean of rows
  // 0 and 2, so its first pixel is 0 + 20 = 20.
  const std::vector<int> row2 = {40, mean(40, 60), 60, mean(60, 80), mean(60, 80), mean(60, 80)};
  for (int col = 0; col < 6; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(at(0, col), row0[static_cast<std::size_t>(col)]);
    EXPECT_EQ(at(2, col), row2[static_cast<std::size_t>(col)]);
    EXPECT_EQ(at(1, col),
              mean(row0[static_cast<std::size_t>(col)], row2[static_cast<std::size_t>(col)]));
    // The last two rows repeat rows 2 and 3: the source's last row never shows.
    EXPECT_EQ(at(4, col), at(2, col));
    EXPECT_EQ(at(5, col), at(3, col));
  }
  // A single pixel has no neighbour to average with, so it is copied four times. Its three
  // different bytes show that the channels keep their order, and reusing `large` shows that the
  // old 6x6 result is replaced.
  Picture line(1, 1);
  line.pixels = {7, 8, 9};
  EnlargeTwice(line, large);
  ASSERT_EQ(large.width, 2);
  EXPECT_EQ(large.pixels, (PixelBytes{7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
}

}  // namespace
}  // namespace tsumugi

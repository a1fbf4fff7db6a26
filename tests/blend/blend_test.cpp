/*
 * Checks the vectorised byte blends against the plain reference formulas, first on raw runs and
 * then on whole pictures. Random inputs of awkward lengths go through RunShifted, which misaligns
 * the output and guards its surroundings, while EveryCombination feeds exhaustive inputs to blends
 * whose vector arithmetic could round differently. A table of hand-computed values covers clamped
 * arguments, which the reference formulas do not handle. The picture tests then check what raw
 * runs cannot show: clipping, row starts and damaged buffers.
 */
#include "graphics/blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "blend/blend_reference.h"
#include "blend/test_data.h"

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_data::RandomBytes;
using testing_data::RandomMask;
using testing_data::RandomPicture;

// Lengths around the 8-, 16- and 32-byte blocks, odd ones, and a screen row plus a bit.
constexpr std::size_t kLengths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 24, 31, 33, 55, 100, 2405};

// Runs `op` on copies placed one byte past an aligned start, so that no kernel can rely on
// alignment, and checks that nothing around the output is touched.
Bytes RunShifted(std::size_t n, const std::function<void(std::uint8_t*)>& op) {
  // One guard byte stands before the output and 17 behind it, all 0xCD. With a length of 0, all 18
  // must stay as they were.
  Bytes buffer(n + 18, 0xCD);
  op(buffer.data() + 1);
  EXPECT_EQ(buffer[0], 0xCD);
  for (std::size_t i = n + 1; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xCD) << i;
  return Bytes(buffer.begin() + 1, buffer.begin() + 1 + static_cast<std::ptrdiff_t>(n));
}

// Input `which` of `count` inputs that side by side hold every combination of byte values once.
Bytes EveryCombination(int which, int count) {
  // Byte number `which` of the index i becomes element i. With two inputs there are 65536
  // elements, and at i = 0x1234 input 0 holds 0x34 and input 1 holds 0x12, so no pair repeats.
  Bytes bytes(std::size_t{1} << (8 * count));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i >> (8 * which));
  }
  return bytes;
}

TEST(BlendConstantTest, MatchesReferenceForEveryWeightAndLength) {
  std::mt19937 rng(1);
  for (std::size_t n : kLengths) {
    const Bytes a = RandomBytes(n, rng), b = RandomBytes(n, rng);
    // 256 is a weight of its own: the result is (a * w + b * (256 - w)) >> 8, so 255 would still
    // mix in a little of b.
    for (int w = 0; w <= 256; ++w) {
      const Bytes out =
          RunShifted(n, [&](std::uint8_t* o) { BlendConstant(a.data(), b.data(), o, n, w); });
      ASSERT_EQ(out, reference::BlendConstant(a, b, w)) << "n=" << n << " w=" << w;
    }
  }
}

TEST(BlendMaskedTest, MatchesReferenceInBothModes) {
  std::mt19937 rng(2);
  for (std::size_t n : kLengths) {
    for (int round = 0; round < 20; ++round) {
      const Bytes base = RandomBytes(n, rng), over = RandomBytes(n, rng), mask = RandomMask(n, rng);
      // Both modes get the same bytes, so they can differ only in complete groups of eight clear
      // mask bytes. A tail shorter than eight is blended in either mode.
      for (bool keep : {false, true}) {
        const Bytes out = RunShifted(n, [&](std::uint8_t* o) {
          BlendMasked(base.data(), over.data(), mask.data(), o, n,
                      keep ? ZeroMaskGroups::kKeepBase : ZeroMaskGroups::kBlend);
        });
        ASSERT_EQ(out, reference::BlendMasked(base, over, mask, keep))
            << "n=" << n << " keep=" << keep;
      }
    }
  }
}

TEST(BlendMaskedTest, RowsEachBlendTheSharedOverRowThroughTheirOwnMaskRow) {
  std::mt19937 rng(3);
  constexpr std::size_t kRows = 5;
  for (std::size_t n : kLengths) {
    // Strides past the run, so that bytes between the rows show any overrun.
    const std::size_t stride = n + 11;
    // The mask has a stride unlike the picture's, so that stepping one by the other's stride reads
    // the wrong bytes.
    const std::size_t mask_stride = n + 5;
    const Bytes picture = RandomBytes(stride * kRows, rng);
    const Bytes over = RandomBytes(n, rng);
    Bytes mask = RandomMask(mask_stride * kRows, rng);
    // Keeping the base leaves the complete groups of this row as they are, while blending still
    // lowers a nonzero byte by one.
    std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(mask_stride), n, 0);  // a clear row
    for (bool keep : {false, true}) {
      Bytes out = picture;
      BlendMaskedRows(out.data(), stride, over.data(), mask.data(), mask_stride, n, kRows,
                      keep ? ZeroMaskGroups::kKeepBase : ZeroMaskGroups::kBlend);
      // Starting from the untouched picture makes the comparison cover the 11 bytes between rows
      // as well.
      Bytes expected = picture;
      for (std::size_t r = 0; r < kRows; ++r) {
        const auto at = [&](const Bytes& b, std::size_t s) {
          return Bytes(b.begin() + static_cast<std::ptrdiff_t>(r * s),
                       b.begin() + static_cast<std::ptrdiff_t>(r * s + n));
        };
        const Bytes row =
            reference::BlendMasked(at(picture, stride), over, at(mask, mask_stride), keep);
        std::copy(row.begin(), row.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(r * stride));
      }
      ASSERT_EQ(out, expected) << "n=" << n << " keep=" << keep;
    }
  }
}

TEST(UnaryBlendTest, MatchesReferenceForEveryConstantAndLength) {
  struct Op {
    const char* name;
    // The pointer's type picks the raw-run overload, as ScaleBrightness also has a form for
    // pictures.
    void (*run)(const std::uint8_t*, std::uint8_t*, std::size_t, int);
    Bytes (*expected)(const Bytes&, int);
    // Brightness is scaled in 256ths, so 256 leaves bytes as they are; for adding and subtracting,
    // 255 already saturates every byte.
    int max_constant;
  };
  const Op ops[] = {
      {"ScaleBrightness", ScaleBrightness, reference::ScaleBrightness, 256},
      {"AddConstantSaturated", AddConstantSaturated, reference::AddConstantSaturated, 255},
      {"SubtractConstantSaturated", SubtractConstantSaturated, reference::SubtractConstantSaturated,
       255},
  };
  std::mt19937 rng(3);
  for (const Op& op : ops) {
    for (std::size_t n : kLengths) {
      const Bytes src = RandomBytes(n, rng);
      for (int c = 0; c <= op.max_constant; ++c) {
        const Bytes out = RunShifted(n, [&](std::uint8_t* o) { op.run(src.data(), o, n, c); });
        ASSERT_EQ(out, op.expected(src, c)) << op.name << " n=" << n << " c=" << c;
      }
    }
  }
}

TEST(StepTowardsTest, MatchesRepeatedSingleSteps) {
  std::mt19937 rng(4);
  for (std::size_t n : kLengths) {
    const Bytes from = RandomBytes(n, rng), target = RandomBytes(n, rng);
    // 0 must leave the bytes alone, and 255 is enough to reach any target, since two bytes never
    // differ by more.
    for (int d : {0, 1, 15, 16, 17, 128, 254, 255}) {
      const Bytes out =
          RunShifted(n, [&](std::uint8_t* o) { StepTowards(from.data(), target.data(), o, n, d); });
      ASSERT_EQ(out, reference::StepTowards(from, target, d)) << "n=" << n << " d=" << d;
    }
  }
}

TEST(BlendFractionTest, MatchesReferenceForEveryStepCount) {
  std::mt19937 rng(5);
  const std::size_t n = 37;
  for (int parts = 1; parts <= 128; ++parts) {
    const Bytes a = RandomBytes(n, rng), b = RandomBytes(n, rng);
    for (int s = 0; s <= parts; ++s) {
      const Bytes out = RunShifted(
          n, [&](std::uint8_t* o) { BlendFraction(a.data(), b.data(), o, n, s, parts); });
      ASSERT_EQ(out, reference::BlendFraction(a, b, s, parts)) << "parts=" << parts << " s=" << s;
    }
  }
}

// The division by the step count is done with a reciprocal; every byte pair must still come
// out exact, in particular for step counts that are not powers of two.
TEST(BlendFractionTest, ExactForAllBytePairs) {
  const Bytes a = EveryCombination(0, 2), b = EveryCombination(1, 2);
  Bytes out(a.size());
  for (int parts = 2; parts <= 128; ++parts) {
    // s = 0 and s = parts just give b and a, which the random test above covers. For parts = 3 the
    // list is 1, 1, 2.
    for (int s : {1, parts / 2, parts - 1}) {
      BlendFraction(a.data(), b.data(), out.data(), out.size(), s, parts);
      ASSERT_EQ(out, reference::BlendFraction(a, b, s, parts)) << "parts=" << parts << " s=" << s;
    }
  }
}

// The vector bodies compute on biased bytes and saturating 16-bit sums; every input must still
// come out exact, the extremes included.
TEST(BlendConstantTest, ExactForAllBytePairsAndWeights) {
  const Bytes a = EveryCombination(0, 2), b = EveryCombination(1, 2);
  Bytes out(a.size());
  for (int w = 0; w <= 256; ++w) {
    BlendConstant(a.data(), b.data(), out.data(), out.size(), w);
    ASSERT_EQ(out, reference::BlendConstant(a, b, w)) << "w=" << w;
  }
}

TEST(BlendMaskedTest, ExactForAllByteTriples) {
  // The mask is the highest byte of the index, so it stays the same for 65536 elements in a row.
  // The first such stretch is clear and must come out unchanged when the base is kept. No group
  // here mixes clear and nonzero bytes; that is left to the random masks.
  const Bytes base = EveryCombination(0, 3), over = EveryCombination(1, 3),
              mask = EveryCombination(2, 3);
  const std::size_t n = base.size();
  Bytes out(n);
  for (bool keep : {false, true}) {
    BlendMasked(base.data(), over.data(), mask.data(), out.data(), n,
                keep ? ZeroMaskGroups::kKeepBase : ZeroMaskGroups::kBlend);
    ASSERT_EQ(out, reference::BlendMasked(base, over, mask, keep)) << "keep=" << keep;
  }
}

TEST(BlendOperationsTest, KnownValues) {
  struct Case {
    const char* what;
    std::function<std::uint8_t()> run;
    int expected;
  };
  // Turns an operation that writes one byte into a call that returns it. The 0xCD start shows up
  // if nothing is written, as no case expects 205. The operation is copied, but it still refers to
  // the input variables below, so the cases must run before this test ends.
  auto one = [](auto op) {
    return [op] {
      std::uint8_t out = 0xCD;
      op(&out);
      return out;
    };
  };
  const std::uint8_t v0 = 0, v5 = 5, v10 = 10, v20 = 20, v100 = 100, v200 = 200, v250 = 250,
                     v255 = 255;
  const std::uint8_t m128 = 128;
  // Arguments past a limit act as the limit: weight 999 as 256, -3 as 0. Mask weights add up to
  // 255 but the shift divides by 256, hence 255 over 255 gives 65025 >> 8 = 254.
  const Case cases[] = {
      {"constant w=256 gives a",
       one([&](std::uint8_t* o) { BlendConstant(&v200, &v100, o, 1, 256); }), 200},
      {"constant w=0 gives b", one([&](std::uint8_t* o) { BlendConstant(&v200, &v100, o, 1, 0); }),
       100},
      {"constant halfway", one([&](std::uint8_t* o) { BlendConstant(&v200, &v100, o, 1, 128); }),
       150},
      {"constant w above 256 clamps",
       one([&](std::uint8_t* o) { BlendConstant(&v200, &v100, o, 1, 999); }), 200},
      {"constant w below 0 clamps",
       one([&](std::uint8_t* o) { BlendConstant(&v200, &v100, o, 1, -3); }), 100},
      {"masked 255 over base 0",
       one([&](std::uint8_t* o) { BlendMasked(&v0, &v255, &v255, o, 1, ZeroMaskGroups::kBlend); }),
       254},
      {"masked 255 over base 255", one([&](std::uint8_t* o) {
         BlendMasked(&v255, &v255, &v255, o, 1, ZeroMaskGroups::kBlend);
       }),
       254},
      {"masked 0 still darkens",
       one([&](std::uint8_t* o) { BlendMasked(&v255, &v0, &v0, o, 1, ZeroMaskGroups::kBlend); }),
       254},
      {"masked half", one([&](std::uint8_t* o) {
         // (100 * 127 + 200 * 128) >> 8 = 38300 >> 8 = 149.
         BlendMasked(&v100, &v200, &m128, o, 1, ZeroMaskGroups::kBlend);
       }),
       149},
      {"brightness 40/256", one([&](std::uint8_t* o) { ScaleBrightness(&v255, o, 1, 40); }), 39},
      {"brightness clamps to 256",
       one([&](std::uint8_t* o) { ScaleBrightness(&v255, o, 1, 1000); }), 255},
      {"add saturates", one([&](std::uint8_t* o) { AddConstantSaturated(&v250, o, 1, 10); }), 255},
      {"add of a huge constant",
       one([&](std::uint8_t* o) { AddConstantSaturated(&v0, o, 1, 300); }), 255},
      {"subtract saturates",
       one([&](std::uint8_t* o) { SubtractConstantSaturated(&v5, o, 1, 10); }), 0},
      {"subtract of a negative constant",
       one([&](std::uint8_t* o) { SubtractConstantSaturated(&v255, o, 1, -4); }), 255},
      {"step up", one([&](std::uint8_t* o) { StepTowards(&v10, &v200, o, 1, 16); }), 26},
      {"step down", one([&](std::uint8_t* o) { StepTowards(&v200, &v10, o, 1, 16); }), 184},
      {"step stops at the target", one([&](std::uint8_t* o) { StepTowards(&v10, &v20, o, 1, 16); }),
       20},
      {"fraction 1 of 3", one([&](std::uint8_t* o) { BlendFraction(&v255, &v0, o, 1, 1, 3); }), 85},
      {"fraction 2 of 3", one([&](std::uint8_t* o) { BlendFraction(&v255, &v0, o, 1, 2, 3); }),
       170},
      {"fraction with no parts",
       one([&](std::uint8_t* o) { BlendFraction(&v255, &v0, o, 1, 5, 0); }), 255},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST(BlendMaskedTest, ClearGroupKeepsBaseExactlyButMixedGroupBlendsIt) {
  const Bytes base(16, 200), over(16, 50);
  Bytes mask(16, 0);
  mask[12] = 255;  // the second group has one opaque byte
  Bytes out(16);
  BlendMasked(base.data(), over.data(), mask.data(), out.data(), 16, ZeroMaskGroups::kKeepBase);
  EXPECT_EQ(out[0], 200);
  EXPECT_EQ(out[7], 200);
  // Byte 8 has a clear mask too, but byte 12 makes its group mixed, so it is blended and drops
  // from 200 to 199. Byte 12 becomes 12750 >> 8 = 49.
  EXPECT_EQ(out[8], (200 * 255) >> 8);
  EXPECT_EQ(out[12], (50 * 255) >> 8);
}

TEST(BlendInPlaceTest, OutputMayBeAnInput) {
  std::mt19937 rng(6);
  const std::size_t n = 2405;
  const Bytes a = RandomBytes(n, rng), b = RandomBytes(n, rng), mask = RandomMask(n, rng);
  // The output is the first input itself, so input bytes must be read before they are overwritten.
  // The expected values come from a, which stays unchanged.
  Bytes x = a;
  BlendConstant(x.data(), b.data(), x.data(), n, 77);
  EXPECT_EQ(x, reference::BlendConstant(a, b, 77));
  x = a;
  BlendMasked(x.data(), b.data(), mask.data(), x.data(), n, ZeroMaskGroups::kKeepBase);
  EXPECT_EQ(x, reference::BlendMasked(a, b, mask, true));
  x = a;
  ScaleBrightness(x.data(), x.data(), n, 40);
  EXPECT_EQ(x, reference::ScaleBrightness(a, 40));
}

Bytes PixelAt(const Picture& p, int x, int y) {
  return Bytes(p.Row(y) + x * 3, p.Row(y) + x * 3 + 3);
}

TEST(BlendPictureTest, WorksOverTheCommonAreaOnly) {
  std::mt19937 rng(7);
  // The sizes differ so that a limits the width to 5 and b the height to 3; out is larger in both
  // and must keep its fill outside that area.
  const Picture a = RandomPicture(5, 4, rng), b = RandomPicture(7, 3, rng);
  Picture out = testing_data::Uniform(6, 5, 0xCD);
  BlendConstant(a, b, out, 100);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      if (x < 5 && y < 3) {
        EXPECT_EQ(PixelAt(out, x, y),
                  reference::BlendConstant(PixelAt(a, x, y), PixelAt(b, x, y), 100));
      } else {
        EXPECT_EQ(PixelAt(out, x, y), Bytes(3, 0xCD)) << x << "," << y;
      }
    }
  }
}

TEST(BlendPictureTest, RectangleIsClippedToThePictures) {
  std::mt19937 rng(8);
  const Picture a = RandomPicture(6, 5, rng), b = RandomPicture(6, 5, rng);
  Picture out = testing_data::Uniform(6, 5, 0xCD);
  // The rectangle starts at column -2 and is 4 wide, so only columns 0 and 1 are inside; rows 1 to
  // 10 are cut to 1 to 4. Clipping the left edge must shorten the width, not move the rectangle.
  BlendConstant(a, b, out, 200, PixelRect{-2, 1, 4, 10});
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inside = x < 2 && y >= 1;
      EXPECT_EQ(PixelAt(out, x, y),
                inside ? reference::BlendConstant(PixelAt(a, x, y), PixelAt(b, x, y), 200)
                       : Bytes(3, 0xCD))
          << x << "," << y;
    }
  }
}

// Mask groups start again at every row, as the sprite draws go row by row.
TEST(BlendPictureTest, MaskedGroupsRestartOnEachRow) {
  std::mt19937 rng(9);
  const Picture base = RandomPicture(5, 6, rng), over = RandomPicture(5, 6, rng);
  Picture mask(5, 6);
  const Bytes bytes = RandomMask(mask.pixels.size(), rng);
  mask.pixels.assign(bytes.begin(), bytes.end());
  Picture out(5, 6);
  BlendMasked(base, over, mask, out, ZeroMaskGroups::kKeepBase);
  for (int y = 0; y < 6; ++y) {
    // The reference gets one row at a time, which makes it count its groups from that row's start.
    auto row = [y](const Picture& p) { return Bytes(p.Row(y), p.Row(y) + p.stride); };
    EXPECT_EQ(row(out), reference::BlendMasked(row(base), row(over), row(mask), true)) << y;
  }
}

TEST(BlendPictureTest, ShortPixelBufferIsNotOverrun) {
  std::mt19937 rng(10);
  Picture damaged = RandomPicture(4, 4, rng);
  damaged.pixels.resize(20);  // one whole row of 12 bytes and a stub
  const Picture other = RandomPicture(4, 4, rng);
  Picture out = testing_data::Uniform(4, 4, 0xCD);
  ScaleBrightness(damaged, out, 128);
  EXPECT_EQ(PixelAt(out, 3, 0), reference::ScaleBrightness(PixelAt(damaged, 3, 0), 128));
  // Row 1 has only 8 of its 12 bytes, and a row that is not whole is skipped altogether: this
  // pixel keeps its fill though its source bytes exist.
  EXPECT_EQ(PixelAt(out, 0, 1), Bytes(3, 0xCD));
  // Now the damaged picture is the output, which must be neither overrun nor resized.
  BlendConstant(other, other, damaged, 10);
  Pixelate(other, damaged, 2);
  EXPECT_EQ(damaged.pixels.size(), 20u);
}

TEST(PixelateTest, MatchesReferenceForBlockSizes) {
  std::mt19937 rng(11);
  const Picture src = RandomPicture(37, 23, rng);
  // 37 and 23 leave partial blocks at the right and bottom for 2, 3 and 7. 40 is larger than the
  // picture, so pixel (0, 0) fills all of it.
  for (int size : {1, 2, 3, 7, 40}) {
    Picture out(37, 23);
    Pixelate(src, out, size);
    EXPECT_EQ(out.pixels, reference::Pixelate(src, size).pixels) << size;
  }
  Picture out(37, 23);
  // A size of 0 must behave like 1, that is as a plain copy.
  Pixelate(src, out, 0);
  EXPECT_EQ(out.pixels, src.pixels);
}

TEST(PixelateTest, BlocksStartAtTheAreaCorner) {
  std::mt19937 rng(12);
  const Picture src = RandomPicture(20, 20, rng);
  Picture out = testing_data::Uniform(20, 20, 0xCD);
  // The area spans columns 4 to 13 and rows 3 to 12, so blocks start at columns 4, 8, 12 and rows
  // 3, 7, 11, and the last ones are cut to 2 pixels. Blocks counted from the picture's corner
  // would give (7, 6) the colour of (4, 4) instead.
  Pixelate(src, out, 4, PixelRect{4, 3, 10, 10});
  EXPECT_EQ(PixelAt(out, 7, 6), PixelAt(src, 4, 3));
  EXPECT_EQ(PixelAt(out, 8, 7), PixelAt(src, 8, 7));
  EXPECT_EQ(PixelAt(out, 13, 12), PixelAt(src, 12, 11));
  EXPECT_EQ(PixelAt(out, 3, 3), Bytes(3, 0xCD));
  EXPECT_EQ(PixelAt(out, 14, 3), Bytes(3, 0xCD));
  EXPECT_EQ(PixelAt(out, 4, 13), Bytes(3, 0xCD));
}

}  // namespace
}  // namespace tsumugi

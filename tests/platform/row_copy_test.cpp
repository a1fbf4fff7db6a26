// Rectangles of pixel rows copied between pictures, at widths around the copy's 32-byte chunks.

#include "platform/row_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tsumugi {
namespace {

TEST(CopyRows, EachRowArrivesWholeAndNothingBesideItChanges) {
  constexpr std::size_t kRows = 4;
  std::mt19937 random(7);
  for (const std::size_t bytes : {1, 31, 32, 33, 63, 64, 95, 96, 97, 252, 255, 256, 257, 2400}) {
    // Rows apart by more than their width on both sides, at odd offsets.
    const std::size_t src_stride = bytes + 13;
    const std::size_t dst_stride = bytes + 40;
    std::vector<std::uint8_t> src(src_stride * kRows + 3);
    for (std::uint8_t& b : src) b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> dst(dst_stride * kRows + 5, 0xCD);
    CopyRows(src.data() + 3, src_stride, dst.data() + 5, dst_stride, bytes, kRows);
    std::vector<std::uint8_t> expected(dst.size(), 0xCD);
    for (std::size_t r = 0; r < kRows; ++r) {
      std::copy_n(src.begin() + 3 + r * src_stride, bytes, expected.begin() + 5 + r * dst_stride);
    }
    EXPECT_EQ(dst, expected) << bytes << " bytes a row";
  }
}

}  // namespace
}  // namespace tsumugi

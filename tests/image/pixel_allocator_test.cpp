#include "image/pixel_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "image/picture.h"

namespace tsumugi {
namespace {

// Screen-size pictures made one after another must not share their place within a page, or
// the same bytes of each fall into the same cache sets.
TEST(PixelAllocator, ScreenPicturesStartOnDifferentLinesOfAPage) {
  std::vector<Picture> pictures;
  for (int i = 0; i < 8; ++i) pictures.emplace_back(800, 600);
  std::set<std::uintptr_t> lines;
  for (const Picture& p : pictures) {
    const auto at = reinterpret_cast<std::uintptr_t>(p.pixels.data());
    EXPECT_EQ(at % 64, 0u);
    lines.insert(at % 4096);
  }
  EXPECT_EQ(lines.size(), pictures.size());
}

// Copies, moves and growth keep every byte, whatever the size class on either side.
TEST(PixelAllocator, CopiesMovesAndGrowthKeepTheBytes) {
  for (std::size_t n :
       {std::size_t{3}, std::size_t{65535}, std::size_t{65536}, std::size_t{1440000}}) {
    PixelBytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    PixelBytes copy = bytes;
    EXPECT_EQ(copy, bytes) << n;
    PixelBytes moved = std::move(copy);
    EXPECT_EQ(moved, bytes) << n;
    moved.resize(n + 70000);
    moved.resize(n);
    EXPECT_EQ(moved, bytes) << n;
  }
}

}  // namespace
}  // namespace tsumugi

#include "platform/pixel_convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tsumugi {
namespace {

// Lengths around every vector body's step and its stop short of the end, so that each body,
// each hand-over and the per-pixel tail run; the input is exactly as long as the pixels, so a
// read past it shows under the sanitizers, and a guard after the output catches a write.
TEST(PixelConvert, WidensEveryPixelAndStopsAtTheEnd) {
  for (std::size_t pixels : {0, 1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 19, 27, 64, 800}) {
    SCOPED_TRACE(pixels);
    std::vector<std::uint8_t> bgr(pixels * 3);
    for (std::size_t i = 0; i < bgr.size(); ++i) bgr[i] = static_cast<std::uint8_t>(i * 7 + 1);
    constexpr std::uint8_t kGuard = 0x5A;
    std::vector<std::uint8_t> out(pixels * 4 + 32, kGuard);
    BgrToBgrx(bgr.data(), out.data(), pixels);
    for (std::size_t p = 0; p < pixels; ++p) {
      ASSERT_EQ(out[p * 4], bgr[p * 3]) << "pixel " << p;
      ASSERT_EQ(out[p * 4 + 1], bgr[p * 3 + 1]) << "pixel " << p;
      ASSERT_EQ(out[p * 4 + 2], bgr[p * 3 + 2]) << "pixel " << p;
      ASSERT_EQ(out[p * 4 + 3], 0xFF) << "pixel " << p;
    }
    for (std::size_t i = pixels * 4; i < out.size(); ++i) ASSERT_EQ(out[i], kGuard) << i;
  }
}

}  // namespace
}  // namespace tsumugi

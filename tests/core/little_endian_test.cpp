/*
 * Checks fixed byte patterns against the little-endian readers, writers and appenders, at odd
 * offsets and with negative values.
 */
#include "core/little_endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LittleEndian, ReadsLowByteFirstAtAnyOffset) {
  const Bytes bytes = {0x00, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x80};
  EXPECT_EQ(le::ReadU16(bytes, 1), 0x5678);
  EXPECT_EQ(le::ReadU32(bytes, 1), 0x12345678u);
  EXPECT_EQ(le::ReadU32(bytes, 5), 0x80FFFFFFu);
  // 0x80FFFFFF has its top bit set, so it reads as minus (2^32 - 0x80FFFFFF), which is
  // -0x7F000001.
  EXPECT_EQ(le::ReadI32(bytes, 5), -0x7F000001);
  EXPECT_EQ(le::ReadI16(bytes, 7), -0x7F01);
  EXPECT_EQ(le::ReadI16(bytes, 5), -1);
}

TEST(LittleEndian, WritesOnlyTheFieldsBytes) {
  // The 0xEE filler exposes a write outside bytes 1 to 6.
  Bytes bytes(8, 0xEE);
  le::WriteU32(bytes, 1, 0x12345678);
  le::WriteU16(bytes, 5, 0xBEEF);
  EXPECT_EQ(bytes, (Bytes{0xEE, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE, 0xEE}));
}

TEST(LittleEndian, AppendsAtTheEnd) {
  Bytes bytes = {1};
  le::AppendU16(bytes, 0x0203);
  le::AppendU32(bytes, 0x04050607);
  EXPECT_EQ(bytes, (Bytes{1, 0x03, 0x02, 0x07, 0x06, 0x05, 0x04}));
}

}  // namespace
}  // namespace tsumugi

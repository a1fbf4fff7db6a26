#include "core/shift_jis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace tsumugi {
namespace {

struct ByteCase {
  std::uint8_t byte;
  bool lead;       // a lead byte of the encoding
  bool text_pair;  // the text engine reads it with the byte after it
};

TEST(ShiftJis, LeadBytesAndTheTextEnginesPairs) {
  const ByteCase cases[] = {
      {0x00, false, true},  {0x1F, false, true}, {0x20, false, false}, {0x41, false, false},
      {0x7E, false, false}, {0x7F, false, true}, {0x80, false, true},  {0x81, true, true},
      {0x9F, true, true},   {0xA0, false, true}, {0xA1, false, true},  {0xDF, false, true},
      {0xE0, true, true},   {0xFC, true, true},  {0xFD, false, true},  {0xFF, false, true},
  };
  for (const ByteCase& c : cases) {
    EXPECT_EQ(IsSjisLead(c.byte), c.lead) << int{c.byte};
    EXPECT_EQ(StartsTwoByteCharacter(c.byte), c.text_pair) << int{c.byte};
  }
}

struct WidthCase {
  std::string_view text;
  std::size_t at;
  std::size_t sjis;         // SjisCharacterWidth
  std::size_t text_engine;  // TextCharacterWidth
};

TEST(ShiftJis, ACharacterIsTwoBytesOnlyWhenItsTrailByteIsThere) {
  using namespace std::literals;
  const WidthCase cases[] = {
      {"\x82\xA0", 0, 2, 2},      // a full-width character
      {"\x61\x82\xA0", 1, 2, 2},  // the same after an ASCII byte
      {"\x61\x82", 1, 1, 1},      // a lead byte that ends the text
      {"\xE0", 0, 1, 1},
      {"\x82\xA0\x61", 1, 1, 2},  // a trail byte: no lead byte, but a pair for the text engine
      {"\xB1\x61", 0, 1, 2},      // half-width katakana stands alone in the encoding
      {"\x01\x61", 0, 1, 2},      // a control byte is half of a pair for the text engine
      {"\x5C\x61", 0, 1, 1},      // '\' is one byte for both
      {"\x00\x61"sv, 0, 1, 2},    // NUL is a control byte too
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(SjisCharacterWidth(c.text, c.at), c.sjis) << c.text << " at " << c.at;
    EXPECT_EQ(TextCharacterWidth(c.text, c.at), c.text_engine) << c.text << " at " << c.at;
  }
}

TEST(ShiftJis, CharacterCodeIsLeadTimes256PlusTrail) {
  EXPECT_EQ(CharacterCode("\x82\xA0", 2), 0x82A0);
  EXPECT_EQ(CharacterCode("\xFC\xFC", 2), 0xFCFC);
  EXPECT_EQ(CharacterCode("\x82\xA0", 1), 0x82);
  EXPECT_EQ(CharacterCode("A", 1), 0x41);
}

}  // namespace
}  // namespace tsumugi

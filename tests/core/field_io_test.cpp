#include "core/field_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tsumugi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One field of every kind, at odd offsets so that no field is aligned by accident.
struct Record {
  std::uint8_t u8 = 0;
  std::uint16_t u16 = 0;
  std::int16_t i16 = 0;
  std::uint32_t u32 = 0;
  std::int32_t i32 = 0;
  std::array<std::uint8_t, 3> raw{};
  std::string text;
  bool operator==(const Record&) const = default;
};

constexpr std::size_t kRecordSize = 24;

void SyncRecord(FieldIo& io, Record& r) {
  io.U8(0, r.u8);
  io.U16(1, r.u16);
  io.I16(3, r.i16);
  io.U32(5, r.u32);
  io.I32(9, r.i32);
  io.Bytes(13, r.raw);
  io.Text(16, r.text, 8);
}

const Record kKnown{0xA5, 0x1234, -2, 0x89ABCDEF, -0x12345678, {7, 0, 9}, "\x83\x43z"};

// Every field of kKnown at its offset, low byte first; the text is NUL-padded to its width.
const Bytes kKnownBytes = {0xA5, 0x34, 0x12, 0xFE, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x88, 0xA9, 0xCB,
                           0xED, 7,    0,    9,    0x83, 0x43, 'z',  0,    0,    0,    0,    0};

Bytes Write(Record r, std::size_t size, bool* ok = nullptr) {
  Bytes bytes(size, 0xEE);  // stale contents that padding must overwrite
  FieldIo io = FieldIo::Writer(bytes);
  SyncRecord(io, r);
  if (ok != nullptr) *ok = io.ok();
  return bytes;
}

TEST(FieldIo, WritesTheKnownLayout) {
  bool ok = false;
  EXPECT_EQ(Write(kKnown, kRecordSize, &ok), kKnownBytes);
  EXPECT_TRUE(ok);
}

TEST(FieldIo, ReadsWhatItWrote) {
  const std::vector<Record> records = {
      kKnown,
      Record{},
      Record{0xFF, 0xFFFF, -32768, 0xFFFFFFFF, INT32_MIN, {0xFF, 0xFF, 0xFF}, "1234567"},
      Record{1, 0x8000, 32767, 0x80000000, INT32_MAX, {1, 2, 3}, "a"},
  };
  for (const Record& written : records) {
    const Bytes bytes = Write(written, kRecordSize);
    Record read;
    FieldIo io = FieldIo::Reader(bytes);
    EXPECT_TRUE(io.reading());
    SyncRecord(io, read);
    EXPECT_TRUE(io.ok());
    EXPECT_EQ(read, written) << written.text;
  }
}

// Every buffer one byte or more short of the record fails, reading and writing, and never
// touches a byte outside it (the sanitizer build checks the last).
TEST(FieldIo, ShortBufferFailsTheWholeRecord) {
  for (std::size_t size = 0; size < kRecordSize; ++size) {
    const Bytes truncated(kKnownBytes.begin(), kKnownBytes.begin() + size);
    Record read;
    FieldIo reader = FieldIo::Reader(truncated);
    SyncRecord(reader, read);
    EXPECT_FALSE(reader.ok()) << size;

    bool ok = true;
    Write(kKnown, size, &ok);
    EXPECT_FALSE(ok) << size;
  }
}

TEST(FieldIo, AFailedFieldStopsTheFieldsAfterIt) {
  const Bytes bytes = kKnownBytes;
  FieldIo io = FieldIo::Reader(bytes);
  std::uint32_t past_end = 5;
  std::uint8_t inside = 0;
  io.U32(kRecordSize - 3, past_end);
  io.U8(0, inside);
  EXPECT_FALSE(io.ok());
  EXPECT_EQ(past_end, 5u);
  EXPECT_EQ(inside, 0);
}

TEST(FieldIo, AnOffsetPastTheEndDoesNotWrap) {
  const Bytes bytes(8);
  FieldIo io = FieldIo::Reader(bytes);
  std::uint32_t value = 0;
  io.U32(SIZE_MAX - 1, value);
  EXPECT_FALSE(io.ok());
}

struct TextCase {
  const char* name;
  Bytes field;          // a field of 4 bytes as read
  std::string read;     // what reading it gives
  std::string written;  // a value written into a field of 4 bytes
  Bytes written_field;  // what the field then holds
};

TEST(FieldIo, TextFieldsEndAtTheirNulOrBeforeTheirLastByte) {
  const TextCase cases[] = {
      {"empty", {0, 'x', 'y', 'z'}, "", "", {0, 0, 0, 0}},
      {"short", {'a', 'b', 0, 'z'}, "ab", "ab", {'a', 'b', 0, 0}},
      // A damaged field without its NUL reads as a writer would have written it.
      {"full", {'a', 'b', 'c', 'd'}, "abc", "abc", {'a', 'b', 'c', 0}},
      {"long", {'a', 'b', 'c', 0}, "abc", "abcdef", {'a', 'b', 'c', 0}},
      // A cut may split a two-byte character: the field is a byte count.
      {"split", {0x83, 0x43, 0x83, 0}, "\x83\x43\x83", "\x83\x43\x83\x63", {0x83, 0x43, 0x83, 0}},
  };
  for (const TextCase& c : cases) {
    std::string read = "stale";
    FieldIo reader = FieldIo::Reader(c.field);
    reader.Text(0, read, 4);
    EXPECT_EQ(read, c.read) << c.name;

    Bytes field(4, 0xEE);
    std::string written = c.written;
    FieldIo writer = FieldIo::Writer(field);
    writer.Text(0, written, 4);
    EXPECT_EQ(field, c.written_field) << c.name;
    EXPECT_TRUE(reader.ok() && writer.ok()) << c.name;
  }
}

TEST(FieldIo, FlagsAreOneOrZeroAndAnyOtherValueReadsAsSet) {
  const Bytes fields = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x80};
  bool read[3] = {true, false, false};
  FieldIo reader = FieldIo::Reader(fields);
  for (std::size_t i = 0; i < 3; ++i) reader.Flag(4 * i, read[i]);
  EXPECT_FALSE(read[0]);
  EXPECT_TRUE(read[1]);
  EXPECT_TRUE(read[2]);

  Bytes written(8, 0xEE);
  bool set = true;
  bool clear = false;
  FieldIo writer = FieldIo::Writer(written);
  writer.Flag(0, set);
  writer.Flag(4, clear);
  EXPECT_EQ(written, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(set);
  EXPECT_FALSE(clear);
}

TEST(FieldIo, CharArraysAreBytesAsTheyAre) {
  std::array<char, 3> chars = {'x', '\0', 'y'};
  Bytes field(4, 0xEE);
  FieldIo writer = FieldIo::Writer(field);
  writer.Bytes(1, chars);
  EXPECT_EQ(field, (Bytes{0xEE, 'x', 0, 'y'}));
  std::array<char, 3> read{};
  FieldIo reader = FieldIo::Reader(field);
  reader.Bytes(1, read);
  EXPECT_EQ(read, chars);
}

}  // namespace
}  // namespace tsumugi

/*
 * Checks how record slots are written to their fixed-size file and read back, how slot names are
 * cut, and how entries are inserted and removed. In the file, ten slots of fifty 32-bit entries
 * fill the first 2000 bytes, and 64-byte name fields follow. In a slot, 0 marks an unused place;
 * decoding, inserting and removing keep the used entries packed at the front, which Entries relies
 * on when it copies the first Count() of them.
 */
#include "extras/record_slots.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/little_endian.h"

namespace tsumugi {
namespace {

// Numbers 0..5: a label, a heading and scenes 2, 3 and 5.
RecollectionCatalogue Catalogue() {
  RecollectionCatalogue c;
  c.lines = {{":A", ""}, {"*H", ""}, {"one", "S1"}, {"two", "S2"}, {"*G", ""}, {"three", "S3"}};
  return c;
}

std::vector<std::uint8_t> FileWith(std::initializer_list<int> slot0, const char* name0) {
  RecordSlots slots{};
  std::copy(slot0.begin(), slot0.end(), slots[0].entries.begin());
  slots[0].name = name0;
  std::vector<std::uint8_t> file(kRecollectionFileSize);
  // The span has a fixed extent, so the vector must have exactly this size already.
  EncodeRecordSlots(slots, std::span<std::uint8_t, kRecollectionFileSize>(file));
  return file;
}

std::vector<int> Entries(const RecordSlot& slot) {
  return {slot.entries.begin(), slot.entries.begin() + slot.Count()};
}

TEST(RecordSlotFile, RoundTripsAndMendsWhatIsDamaged) {
  // The size must match exactly: 2000 bytes still hold all the entries, and one extra byte damages
  // nothing, yet both give empty slots.
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::vector<int> entries;
    std::string slot_name;
  } cases[] = {
      {"whole", [](auto&) {}, {2, 5, 3}, "Mine"},
      {"short", [](auto& b) { b.resize(2000); }, {}, ""},
      {"long", [](auto& b) { b.push_back(0); }, {}, ""},
      {"name without its NUL",
       [](auto& b) { std::fill_n(b.begin() + 2000, 64, 'x'); },
       {2, 5, 3},
       ""},
      {"a label, a heading and numbers outside the catalogue",
       [](auto& b) {
         // Offset 4 is the gap that the 0 in {2, 0, 5, 3} left, and 16 and 20 lie after the last
         // entry, so no valid entry is overwritten.
         le::WriteU32(b, 4, 1);            // the heading between 2 and 5
         le::WriteU32(b, 16, 0xFFFFFFFF);  // -1
         le::WriteU32(b, 20, 6);           // past the catalogue
       },
       {2, 5, 3},
       "Mine"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> file = FileWith({2, 0, 5, 3}, "Mine");
    c.damage(file);
    const RecordSlots slots = DecodeRecordSlots(file, Catalogue());
    // A gap in the file closes up too.
    EXPECT_EQ(Entries(slots[0]), c.entries) << c.name;
    EXPECT_EQ(slots[0].name, c.slot_name) << c.name;
    EXPECT_TRUE(Entries(slots[9]).empty()) << c.name;
  }
}

TEST(RecordSlotFile, SlotsAndNamesLieAtTheirOffsets) {
  RecordSlots slots{};
  slots[3].entries[7] = 1234;
  slots[9].name = "Last";
  std::vector<std::uint8_t> file(kRecollectionFileSize);
  EncodeRecordSlots(slots, std::span<std::uint8_t, kRecollectionFileSize>(file));
  // Slot 3, entry 7 lies at byte 628, and the tenth name starts at 2576.
  EXPECT_EQ(le::ReadU32(file, (3 * 50 + 7) * 4), 1234u);
  EXPECT_EQ(std::string(file.begin() + 2000 + 9 * 64, file.begin() + 2000 + 9 * 64 + 5),
            std::string("Last\0", 5));
}

TEST(SlotNames, TheDefaultCountsFromOneAndACutKeepsWholeCharacters) {
  EXPECT_EQ(DefaultSlotName(2), "Record Slot 3");
  const std::string a = "\x82\xa0";  // あ
  std::string thirteen;
  for (int n = 0; n < 13; ++n) thirteen += a;
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {thirteen, thirteen.substr(0, 24)},                    // twelve of thirteen
      {"x" + thirteen, "x" + thirteen.substr(0, 22)},        // the 24th byte is a lead byte
      {"\xb1" + thirteen, "\xb1" + thirteen.substr(0, 22)},  // a half-width katakana first
      {std::string(30, 'a'), std::string(24, 'a')},
      {"short", "short"},
  };
  // If 0xb1 were read as a lead byte, pairs would end at 24 and split a character; as a single
  // byte it leaves 23.
  for (const auto& c : cases) EXPECT_EQ(CutAtWholeCharacter(c.text, kSlotNameLimit), c.kept);
}

TEST(SlotEntries, DropsInsertAppendAndMoveWithoutGaps) {
  const struct {
    const char* name;
    std::vector<int> before;
    int row;
    int number;
    std::vector<int> after;
  } inserts[] = {
      {"into an empty slot, far down", {}, 10, 7, {7}},
      {"below the last", {1, 2}, 20, 7, {1, 2, 7}},
      {"onto an occupied row", {1, 2, 3}, 1, 7, {1, 7, 2, 3}},
      {"past the last row", {1}, 25, 7, {1}},
  };
  // Rows below the last entry append, but row 25 is refused because only rows 0 to 24 take a drop.
  for (const auto& c : inserts) {
    RecordSlot slot;
    std::copy(c.before.begin(), c.before.end(), slot.entries.begin());
    InsertSlotEntry(slot, c.row, c.number);
    EXPECT_EQ(Entries(slot), c.after) << c.name;
  }

  RecordSlot full;
  for (int i = 0; i < kShownEntries; ++i) full.entries[static_cast<std::size_t>(i)] = i + 1;
  // The numbers 1 to 25 move down one row and 25 falls off; it isn't pushed into entries[25],
  // although the slot has a place there.
  InsertSlotEntry(full, 0, 99);
  EXPECT_EQ(full.entries[0], 99);
  EXPECT_EQ(full.entries[24], 24);  // the 25th is lost
  EXPECT_EQ(full.entries[25], 0);

  RecordSlot slot;
  slot.entries = {4, 5, 6};
  EXPECT_EQ(RemoveSlotEntry(slot, 0), 4);
  EXPECT_EQ(Entries(slot), (std::vector<int>{5, 6}));
  // A result of 0 reports that the row was empty.
  EXPECT_EQ(RemoveSlotEntry(slot, 30), 0);
}

}  // namespace
}  // namespace tsumugi

// Every area's saved part through the slot file's layout: one writer and one reader over the
// same description, so what goes in comes out, at the offsets of the layout.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/core_saved.h"
#include "core/field_io.h"
#include "core/save_layout.h"
#include "graphics/layer_saved.h"
#include "save/slot_image.h"
#include "script/script_saved.h"
#include "script/variables_saved.h"
#include "sound/sound_saved.h"
#include "text/backlog_saved.h"
#include "text/text_saved.h"

namespace tsumugi {
namespace {

// Every saved field away from its default, each with a value of its own.
SlotParts Filled() {
  // Blocks get values at their last element as well as near their start, because a wrong size or
  // stride shows only at the far end.
  SlotParts p;
  p.core.screen_mode = kScreenStatus;
  // Flag 9 is byte 1, bit 1 (0x02), and flag 1023 is byte 127, bit 7 (0x80); the offset table
  // below expects these bytes.
  p.vars.F.Set(9);
  p.vars.F.Set(1023);
  p.vars.V[0] = -1;
  p.vars.V[999] = 123456;
  p.vars.S[0] = 7;
  p.vars.S[160] = 1;
  // 199 is the last system variable a slot keeps.
  p.vars.S[199] = -5;
  p.vars.read_marks.Set(0);
  // 80000 / 8 puts this mark in byte 10000 of its block, at bit 0.
  p.vars.read_marks.Set(80000);
  p.vars.T.Set(9999);
  p.vars.SetString(0, "Taro");
  // 63 characters and the closing zero fill the 64-byte field exactly.
  p.vars.SetString(9, std::string(63, 'z'));

  ScriptSaved& s = p.script;
  s.script_size = 5000;
  s.read_offset = 1234;
  s.line_start = 1200;
  s.fetch = false;
  std::strcpy(s.line.data(), "@gra A01,4");
  s.line_pos = 3;
  s.runner_enabled = true;
  s.wait_state = kWaitPageTilde;
  s.tick_wait = 12;
  s.char_delay = 3;
  s.call_stack[0] = {"SMAIN", 100};
  // The longest name that fits: 29 characters and a zero in 30 bytes. The depth of 9 takes in
  // entries 0 to 8, so this one is still in use.
  s.call_stack[8] = {std::string(29, 'D'), 900};
  s.call_depth = 9;
  s.current_script_name = "S01";
  s.loaded_script_name = "S01B";
  s.choice_record_name = "SREC";

  TextPage& page = p.text.page;
  page.chars[1][0] = 'A';
  // The page has 20 rows of 100 cells, which makes this cell 19 * 100 + 99 = 1999.
  page.chars[19][99] = 'Z';
  page.attrs[1][0] = 3;
  page.attrs[19][99] = 7;
  page.column = 6;
  page.row = 1;
  page.wide = true;
  page.colour_index = 4;
  page.page_empty = false;
  p.text.shown = true;
  // Raw Shift-JIS bytes, two to a character.
  p.text.speaker = "\x89\xd4\x8e\x71";  // 花子

  p.layers.background_name = "BG01";
  p.layers.sprite_state = "B01,,B03";
  p.layers.overlay_name = "OV2";
  p.layers.prepare = true;

  p.sound.loop_effect = "SEL01";
  p.sound.last_voice = "V001";

  BacklogSaved& log = p.backlog;
  std::strcpy(log.Text(), "first");
  // Entries have a fixed size of 70 bytes, so the 200th starts at 199 * 70 = 13930 and the total
  // length is 14000.
  std::strcpy(log.Text() + 199 * kBacklogEntrySize, "@V200");
  log.count = 200;
  log.length = 200 * kBacklogEntrySize;
  log.page_count = 77;
  // The first and last of the 50 history entries; those between stay at their defaults.
  for (const int k : {0, 49}) {
    HistoryEntry& e = log.history[k];
    // Gives 'a' for entry 0 and, as 49 % 26 is 23, 'x' for entry 49.
    e.chars[0][0] = static_cast<std::uint8_t>('a' + k % 26);
    e.chars[19][99] = 'z';
    e.picture = "BG" + std::to_string(k) + ",B01,,B03";
    e.overlay_opacity = 100 + k;
    e.sprite_centres[0] = 400 + k;
    e.sprite_centres[9] = -1;
    e.sprite_tops[0] = 10;
    e.sprite_tops[9] = 20 + k;
    e.novel = true;
    e.voices = "V01 V02 ";
  }
  return p;
}

// Takes a copy because SyncSlotParts serves both directions through one non-const reference, and
// the caller's parts must stay as they were for comparing.
std::vector<std::uint8_t> Written(SlotParts parts) {
  // Starts as zeros at full size, so a byte that no field writes reads as 0.
  std::vector<std::uint8_t> file(kSaveFileSize);
  FieldIo writer = FieldIo::Writer(file);
  SyncSlotParts(writer, parts);
  EXPECT_TRUE(writer.ok());
  return file;
}

TEST(SavedParts, EveryAreaComesBackFromOneSlotFileAsItWent) {
  const SlotParts filled = Filled();
  const std::vector<std::uint8_t> file = Written(filled);
  SlotParts loaded;
  FieldIo reader = FieldIo::Reader(file);
  SyncSlotParts(reader, loaded);
  EXPECT_TRUE(reader.ok());
  // Fields of two areas that shared bytes would come back as the other area's.
  EXPECT_TRUE(loaded.core == filled.core) << "core";
  EXPECT_TRUE(loaded.vars == filled.vars) << "variables";
  EXPECT_TRUE(loaded.script == filled.script) << "script";
  EXPECT_TRUE(loaded.text == filled.text) << "text";
  EXPECT_TRUE(loaded.layers == filled.layers) << "layers";
  EXPECT_TRUE(loaded.sound == filled.sound) << "sound";
  EXPECT_TRUE(loaded.backlog == filled.backlog) << "backlog";
}

std::string Le32(std::int32_t v) {
  std::string bytes(4, '\0');
  // The cast to unsigned makes the shift bring in zeros for negative numbers, and 8 * i is worked
  // out before the shift: -5 gives FB FF FF FF.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(static_cast<std::uint32_t>(v) >> 8 * i);
  return bytes;
}

TEST(SavedParts, KnownFieldsLandAtTheirLayoutOffsets) {
  // The round trip above would still pass if writer and reader moved a field together, as they
  // share one description. Fixed positions in the file catch that.
  const std::vector<std::uint8_t> file = Written(Filled());
  struct Case {
    const char* field;
    std::size_t offset;
    std::string bytes;
  };
  // Offsets are plain numbers, the block's start plus the place inside it, so a changed layout
  // constant fails here: V999 is 1280 + 999 * 4. Strings that hold a zero byte carry their length,
  // since a bare literal would stop at it, and a counted final zero proves the name is terminated.
  // Where entry 1 follows entry 0, its default 0 shows that the elements are four bytes apart.
  const Case cases[] = {
      {"F009 and F1023", 128, std::string("\0\x02", 2)},
      {"F1023", 255, "\x80"},
      {"V000", 1280, Le32(-1)},
      {"V999", 1280 + 3996, Le32(123456)},
      {"S000", 5280, Le32(7)},
      {"S199", 5280 + 796, Le32(-5)},
      {"read mark 80000", 6080 + 10000, "\x01"},
      {"T9999", 16320 + 1249, "\x80"},
      {"call depth", 17570, Le32(9)},
      {"first return offset", 17570 + 4, Le32(100)},
      {"ninth return offset", 17570 + 36, Le32(900)},
      {"window shown, tick wait, character delay, wait state, screen mode", 17570 + 40,
       Le32(1) + Le32(12) + Le32(3) + Le32(4) + Le32(10)},
      {"prepare flag", 17570 + 60, Le32(1)},
      {"cursor column and row", 17570 + 68, Le32(6) + Le32(1)},
      {"wide spacing and colour", 17570 + 76, Le32(1) + Le32(4)},
      {"runner enabled and fetch flag", 17570 + 92, Le32(1) + Le32(0)},
      {"line start, read offset, script length, line position", 17570 + 100,
       Le32(1200) + Le32(1234) + Le32(5000) + Le32(3)},
      {"novel mode", 17570 + 116, Le32(1)},
      {"page-empty flag", 17570 + 128, Le32(0)},
      {"backlog count and length", 17570 + 84, Le32(200) + Le32(14000)},
      {"rewind page count", 17570 + 120, Le32(77)},
      {"first backlog entry", 17826, std::string("first\0", 6)},
      {"last backlog entry", 17826 + 13930, std::string("@V200\0", 6)},
      {"line buffer", 31826, std::string("@gra A01,4\0", 11)},
      {"first call-stack name", 33874, std::string("SMAIN\0", 6)},
      {"ninth call-stack name", 33874 + 240, std::string(29, 'D') + '\0'},
      {"current script", 33874 + 270, std::string("S01\0", 4)},
      {"loaded script", 33874 + 300, std::string("S01B\0", 5)},
      {"background", 33874 + 330, std::string("BG01\0", 5)},
      {"sprite state", 33874 + 360, std::string("B01,,B03\0", 9)},
      {"overlay", 33874 + 420, std::string("OV2\0", 4)},
      {"@rec script", 33874 + 450, std::string("SREC\0", 5)},
      {"looping effect", 33874 + 480, std::string("SEL01\0", 6)},
      {"last voice", 33874 + 510, std::string("V001\0", 5)},
      {"speaker", 33874 + 540, std::string("\x89\xd4\x8e\x71\0", 5)},
      {"$0", 34898, std::string("Taro\0", 5)},
      {"$9", 34898 + 576, std::string(63, 'z') + '\0'},
      {"page text, row 1", 35538 + 100, "A"},
      {"page text, last cell", 35538 + 1999, "Z"},
      {"page colours, row 1", 37538 + 100, "\x03"},
      {"page colours, last cell", 37538 + 1999, "\x07"},
      {"history 0, page text", 39538, "a"},
      {"history 49, page text", 39538 + 49 * 2000, "x"},
      {"history 49, last cell", 39538 + 99999, "z"},
      {"history 0 and 1, overlay opacity", 139538, Le32(100) + Le32(0)},
      {"history 49, overlay opacity", 139538 + 196, Le32(149)},
      {"history 0, sprite centres", 139738, Le32(400)},
      {"history 49, last sprite centre", 139738 + 1996, Le32(-1)},
      {"history 0, sprite tops", 141738, Le32(10)},
      {"history 49, last sprite top", 141738 + 1996, Le32(69)},
      {"history 0, picture", 143738, std::string("BG0,B01,,B03\0", 13)},
      {"history 49, picture", 143738 + 49 * 128, std::string("BG49,B01,,B03\0", 14)},
      {"history 0, voices", 150138, std::string("V01 V02 \0", 9)},
      {"history 49, voices", 150138 + 49 * 256, std::string("V01 V02 \0", 9)},
      {"history 0 and 1, novel flag", 162938, Le32(1) + Le32(0)},
      {"history 49, novel flag", 162938 + 196, Le32(1)},
  };
  for (const Case& c : cases) {
    // Asserted, not expected, because the next line would otherwise form iterators past the end of
    // the file.
    ASSERT_LE(c.offset + c.bytes.size(), file.size()) << c.field;
    EXPECT_EQ(std::string(file.begin() + c.offset, file.begin() + c.offset + c.bytes.size()),
              c.bytes)
        << c.field;
  }
}

// What belongs to the player rather than to one playthrough, and S200 up, stays out of a slot.
TEST(SavedParts, ASlotLeavesOutThePersistentBitsTheSettingVariablesAndTheUpperSystemVariables) {
  SlotParts parts;
  parts.vars.E.Set(5);
  parts.vars.picture_seen.Set(5);
  parts.vars.recollection.Set(5);
  parts.vars.G(3) = 9;
  // 200 is the first system variable beyond the saved range and 999 lies far above it.
  parts.vars.S[200] = 9;
  parts.vars.S[999] = 9;
  const std::vector<std::uint8_t> file = Written(parts);
  SlotParts loaded;
  FieldIo reader = FieldIo::Reader(file);
  SyncSlotParts(reader, loaded);
  // Comparing with untouched variables also catches a value that leaked into some other field.
  EXPECT_TRUE(loaded.vars == Variables{});
}

// Names are cut to their own field, so a long one never runs into the next.
TEST(SavedParts, LongNamesAreCutToTheirFields) {
  SlotParts parts;
  parts.layers.background_name = std::string(40, 'B');
  parts.layers.sprite_state = std::string(70, 'S');
  parts.text.speaker = std::string(30, 'N');
  parts.script.current_script_name = std::string(40, 'C');
  const std::vector<std::uint8_t> file = Written(parts);
  SlotParts loaded;
  FieldIo reader = FieldIo::Reader(file);
  SyncSlotParts(reader, loaded);
  // Each field keeps one byte for the closing zero: 30 bytes hold 29 characters, the sprite
  // state's 60 hold 59 and the speaker's 20 hold 19.
  EXPECT_EQ(loaded.layers.background_name, std::string(29, 'B'));
  EXPECT_EQ(loaded.layers.sprite_state, std::string(59, 'S'));
  EXPECT_EQ(loaded.text.speaker, std::string(19, 'N'));
  EXPECT_EQ(loaded.script.current_script_name, std::string(29, 'C'));
  // This field starts right after the current script's 30 bytes, so an overrun of the 40
  // characters would have put ten of them here.
  EXPECT_EQ(loaded.script.loaded_script_name, "");
}

// A slot file cut short anywhere fails as a whole, so a load can refuse it before applying any
// of it.
TEST(SavedParts, AFileCutShortFailsTheRead) {
  const std::vector<std::uint8_t> file = Written(Filled());
  // The cuts fall at nothing at all, 300 bytes into the names, one byte short of the page colours'
  // end and one byte short of the last novel flag, so even a field missing a single byte must
  // fail.
  for (const std::size_t size :
       {std::size_t{0}, kSaveNames + 300, kSavePageAttrs + 1999, kSaveHistoryNovel + 199}) {
    SlotParts loaded;
    FieldIo reader = FieldIo::Reader(std::span(file).first(size));
    SyncSlotParts(reader, loaded);
    // Asked only after the whole pass; the parts may already hold fields from before the cut, so a
    // caller has to check this before using any of them.
    EXPECT_FALSE(reader.ok()) << size;
  }
}

}  // namespace
}  // namespace tsumugi

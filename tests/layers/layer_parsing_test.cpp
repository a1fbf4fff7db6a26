/*
 * Checks the text-level half of picture handling, with no engine started: script arguments go in
 * as strings, and the resulting slots, numbers and names are compared. Sprite lists are applied to
 * five slots and then joined or ordered, argument scanners split a command's tail into name,
 * transition and position, and preset lines are gathered into a list that later lookups search.
 * Most tests walk a table of cases and print the case's input when a check fails. Only the preset
 * tests need an order of calls: lines must be kept before a preset can be found or exported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/picture_args.h"
#include "graphics/picture_presets.h"
#include "graphics/sprite_list.h"

namespace tsumugi {
namespace {

// One row of the slot table: `list` is applied over the slots in `before`, which must then equal
// `after`. Trailing empty slots may be left out of the joined text, as in "B01|B02||".
struct SpriteListCase {
  const char* before;  // slots joined with "|"
  const char* list;
  const char* after;
  int count;
  int transition;
};

// Splits at "|" and leaves slots beyond the text empty, so "" gives five empty slots.
SpriteSlots SlotsOf(const std::string& joined) {
  SpriteSlots slots;
  std::size_t start = 0;
  // `<=` lets a text ending in "|" yield its last empty slot: substr accepts a start equal to the
  // size, but would throw one past it.
  for (int i = 0; i < kSpriteSlots && start <= joined.size(); ++i) {
    const std::size_t end = std::min(joined.find('|', start), joined.size());
    slots[i] = joined.substr(start, end - start);
    start = end + 1;
  }
  return slots;
}

// Slots beyond the list are cleared, while "-" keeps the old one: "-,B09" over B01, B02, B03
// leaves B01, B09 and a count of 2. A closing number sets the transition and stays in its slot as
// text, yet is not counted, so "B01,B02,B03,5" counts 3.
TEST(SpriteList, SlotsCountAndTransition) {
  const SpriteListCase cases[] = {
      {"", "B01", "B01||||", 1, 1},
      {"", "B01,B02,B03,5", "B01|B02|B03|5|", 3, 5},
      {"", "B01:B02", "B01|B02|||", 2, 1},
      {"B01|B02|B03||", "-,B09", "B01|B09|||", 2, 1},
      {"B01|B02||", "B044,", "B044||||", 2, 1},  // a trailing comma keeps an empty slot
      {"", ",B02", "|B02|||", 2, 1},
      {"B01|B02||", "", "||||", 0, 0},  // clears and presents nothing
      {"", "5", "5||||", 0, 5},
      {"", ",5", "|5|||", 0, 5},  // one empty slot is no sprite
      {"", "B01,B02,B03,B04,B05", "B01|B02|B03|B04|B05", 5, 1},
      {"", "B01,B02,B03,B04,B05,", "B01|B02|B03|B04|B05", 5, 1},  // no sixth slot
      {"", "B01,B02,B03,B04,B05,B06", "B01|B02|B03|B04|B05", 5, 1},
  };
  for (const SpriteListCase& c : cases) {
    SpriteSlots slots = SlotsOf(c.before);
    const SpriteListResult result = ApplySpriteList(slots, c.list);
    EXPECT_EQ(slots, SlotsOf(c.after)) << c.list;
    EXPECT_EQ(result.count, c.count) << c.list;
    EXPECT_EQ(result.transition, c.transition) << c.list;
  }
}

// The count decides how many slots are joined, empty ones included: B044 with a count of 2 becomes
// "B044,".
TEST(SpriteList, StateStringJoinsTheCountedSlotsWithinItsField) {
  EXPECT_EQ(JoinSpriteSlots(SlotsOf("B044||||"), 2), "B044,");
  EXPECT_EQ(JoinSpriteSlots(SlotsOf("B01|B02|B03||"), 0), "");
  // Two names of 40 characters and a comma make 81, more than the field holds, so the joined text
  // is cut.
  const std::string long_name(40, 'B');
  const std::string joined = JoinSpriteSlots(SlotsOf(long_name + "|" + long_name), 2);
  EXPECT_EQ(joined.size(), kSpriteStateLength);
  EXPECT_EQ(joined, (long_name + "," + long_name).substr(0, kSpriteStateLength));
}

// Swapping is not a plain reversal: three sprites keep 0, 2, 1 either way, and four go from 0, 1,
// 3, 2 to 3, 2, 0, 1. A count of five draws nothing.
TEST(SpriteList, DrawOrderPerCount) {
  struct Case {
    int count;
    bool swapped;
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, false, {}},       {1, false, {0}},          {1, true, {0}},
      {2, false, {0, 1}},   {2, true, {1, 0}},        {3, false, {0, 2, 1}},
      {3, true, {0, 2, 1}}, {4, false, {0, 1, 3, 2}}, {4, true, {3, 2, 0, 1}},
      {5, false, {}},
  };
  for (const Case& c : cases) {
    const auto order = SpriteDrawOrder(c.count, c.swapped);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), c.order) << c.count << c.swapped;
  }
  // Each count's positions follow those of the smaller counts, so four sprites start at 1 + 2 + 3
  // = 6.
  EXPECT_EQ(SpriteLayoutBase(1), 0);
  EXPECT_EQ(SpriteLayoutBase(2), 1);
  EXPECT_EQ(SpriteLayoutBase(3), 3);
  EXPECT_EQ(SpriteLayoutBase(4), 6);
}

// A transition of -1 means none was given, and a number too large for an int stops at 0x7FFFFFFF.
// With `sides` off, the R in "B044 R,3" is dropped without becoming part of the name.
TEST(PictureArgs, NameTransitionAndSide) {
  struct Case {
    const char* text;
    bool sides;
    const char* name;
    int transition;
    SpriteSide side;
  };
  const Case cases[] = {
      {"A012", true, "A012", -1, SpriteSide::kNone},
      {"A012,5", true, "A012", 5, SpriteSide::kNone},
      {"B044 L", true, "B044", -1, SpriteSide::kLeft},
      {"B044,12r", true, "B044", 12, SpriteSide::kRight},
      {"B044 R,3", false, "B044", 3, SpriteSide::kNone},
      {"A01]5", true, "A01", -1, SpriteSide::kNone},  // "]" ends a tag's arguments
      {"A01,99999999999", true, "A01", 0x7FFFFFFF, SpriteSide::kNone},
      {"", true, "", -1, SpriteSide::kNone},
  };
  for (const Case& c : cases) {
    const PictureArgs args = ScanPictureArgs(c.text, c.sides);
    EXPECT_EQ(args.name, c.name) << c.text;
    EXPECT_EQ(args.transition, c.transition) << c.text;
    EXPECT_EQ(args.side, c.side) << c.text;
  }
  // Only the first 64 characters are looked at.
  EXPECT_EQ(ScanPictureArgs(std::string(70, 'A') + ",5", true).name, std::string(64, 'A'));
  // "A01" and 61 spaces fill the 64 characters, which leaves the 5 just outside.
  EXPECT_EQ(ScanPictureArgs("A01" + std::string(61, ' ') + "5", true).transition, -1);
}

// Unlike the plain picture scan, a missing overlay transition is 1, and x and y are optional
// values, so an absent coordinate differs from 0.
TEST(PictureArgs, OverlayAndDirect) {
  const OverlayArgs plain = ScanOverlayArgs("OV01");
  EXPECT_EQ(plain.name, "OV01");
  EXPECT_EQ(plain.transition, 1);
  EXPECT_FALSE(plain.x);
  const OverlayArgs placed = ScanOverlayArgs("OV01,3,100,-50");
  EXPECT_EQ(placed.transition, 3);
  EXPECT_EQ(placed.x, 100);
  EXPECT_EQ(placed.y, -50);
  const OverlayArgs only_x = ScanOverlayArgs("OV01 0,120");
  EXPECT_EQ(only_x.name, "OV01");
  EXPECT_EQ(only_x.transition, 0);
  EXPECT_EQ(only_x.x, 120);
  EXPECT_FALSE(only_x.y);
  EXPECT_FALSE(ScanOverlayArgs("OV01,3" + std::string(20, ' ') + ",100").x);

  const DirectArgs direct = ScanDirectArgs("P01,500,30,40");
  EXPECT_EQ(direct.name, "P01");
  EXPECT_EQ(direct.ms, 500);
  EXPECT_EQ(direct.x, 30);
  EXPECT_EQ(direct.y, 40);
  const DirectArgs bare = ScanDirectArgs(std::string(40, 'P'));
  EXPECT_EQ(bare.name.size(), 31u);
  EXPECT_EQ(bare.ms, 0);
}

// Feeds lines until KeepPresetLine returns false. It does so at ":END", which is itself kept,
// while skipped comments and blanks let the reading go on.
std::vector<std::string> PresetList(const std::vector<const char*>& lines) {
  std::vector<std::string> list;
  for (const char* line : lines) {
    if (!KeepPresetLine(list, line)) break;
  }
  return list;
}

TEST(PicturePresets, LinesAreKeptUpperCasedUpToEnd) {
  const auto list =
      PresetList({"; a comment", "", ":room", "  roombase ", "lamp,100,50", ":END", ":after", "x"});
  EXPECT_EQ(list, (std::vector<std::string>{":ROOM", "ROOMBASE", "LAMP,100,50", ":END"}));
}

// HALL has nine lines, A to I, so the last part kept is H. One coordinate is enough to count as
// placed: "DESK,7" gets a dy of 0.
TEST(PicturePresets, DefinitionsEndAtTheNextLabelAndHoldEightParts) {
  const auto list = PresetList({":ROOM", "ROOMBASE", "LAMP,100,-50", "DESK,7", ":HALL", "A", "B",
                                "C", "D", "E", "F", "G", "H", "I", ":END"});
  const auto room = FindPreset(list, "ROOM");
  ASSERT_TRUE(room);
  ASSERT_EQ(room->size(), 3u);
  EXPECT_EQ((*room)[0].picture, "ROOMBASE");
  EXPECT_FALSE((*room)[0].placed);
  EXPECT_EQ((*room)[1].picture, "LAMP");
  EXPECT_TRUE((*room)[1].placed);
  EXPECT_EQ((*room)[1].dx, 100);
  EXPECT_EQ((*room)[1].dy, -50);
  EXPECT_TRUE((*room)[2].placed);
  EXPECT_EQ((*room)[2].dy, 0);
  const auto hall = FindPreset(list, "HALL");
  ASSERT_TRUE(hall);
  EXPECT_EQ(hall->size(), static_cast<std::size_t>(kPresetParts));
  EXPECT_EQ(hall->back().picture, "H");
  EXPECT_FALSE(FindPreset(list, "ROO"));
  EXPECT_FALSE(FindPreset(list, "room")) << "names compare exactly";
  EXPECT_FALSE(FindPreset(list, "NONE"));
}

// EARLY stands before the switch and is left out; without a switch nothing is exported.
TEST(PicturePresets, ExportCoversLabelsAfterTheSwitch) {
  const auto list = PresetList({":EARLY", "A", "$debug_out", ":ROOM", "B", ":HALL", "C", ":END"});
  EXPECT_EQ(ExportedPresets(list), (std::vector<std::string>{"ROOM", "HALL"}));
  EXPECT_TRUE(ExportedPresets(PresetList({":ROOM", "B"})).empty());
}

}  // namespace
}  // namespace tsumugi

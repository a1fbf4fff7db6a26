// The map screen's data: reading the choices of a map from `mapctrl`, the hit map's colours
// and the flags of the rows.

#include "extras/map_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/script_text.h"
#include "platform/encoding.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

// Flag 7 is set, flag 8 is not.
constexpr const char* kMapControl =
    "; the village\n"
    ":1\n"
    "1,市場,11\n"
    "1:糸屋:12\n"
    "\n"
    "2,川辺,21,7\n"
    "2,畑,22,8\n"
    "2,橋,23,\n"
    "0,外れ,1\n"
    "6,外れ,1\n"
    "-1,外れ,1\n"
    "3,a,1\n3,b,2\n3,c,3\n3,d,4\n3,e,5\n"
    ":2\n"
    "5,森,51\n"
    ":END\n"
    ":3\n"
    "1,x,1\n";

// Expected rows of one area: texts and values run in parallel, and the number of texts is the
// expected row count.
struct Row {
  int area;
  std::vector<std::string> texts;  // UTF-8
  std::vector<int> values;
};

// Returns an empty optional when the script has no section for the map. The callback stands in for
// the game's flags and reports only flag 7 as set.
std::optional<MapChoices> Read(int map) {
  const auto script = ScriptFromUtf8(kMapControl);
  EXPECT_TRUE(script);
  return ReadMapChoices(reinterpret_cast<const std::uint8_t*>(script->data()),
                        static_cast<int>(script->size()), map, [](int flag) { return flag == 7; });
}

void ExpectArea(const MapChoices& choices, const Row& row) {
  SCOPED_TRACE(row.area);
  // Areas are numbered from 1 but stored from 0.
  const MapArea& area = choices[static_cast<std::size_t>(row.area - 1)];
  // A wrong count leaves this helper before texts and values are indexed; the caller still goes on
  // to its next area.
  ASSERT_EQ(area.count, static_cast<int>(row.texts.size()));
  for (int i = 0; i < area.count; ++i) {
    EXPECT_EQ(SjisToUtf8(area.rows[static_cast<std::size_t>(i)].text), row.texts[i]);
    EXPECT_EQ(area.rows[static_cast<std::size_t>(i)].value, row.values[i]);
  }
}

TEST(MapControl, ASectionGivesEachAreaItsRowsInFileOrder) {
  const auto map1 = Read(1);
  ASSERT_TRUE(map1);
  // A colon separates fields as a comma does; an unset condition flag leaves its row out,
  // an empty one is no condition; areas outside 1-5 and a fifth row of an area are passed over.
  const Row rows[] = {{1, {"市場", "糸屋"}, {11, 12}},
                      {2, {"川辺", "橋"}, {21, 23}},
                      {3, {"a", "b", "c", "d"}, {1, 2, 3, 4}},
                      {4, {}, {}},
                      {5, {}, {}}};
  for (const Row& row : rows) ExpectArea(*map1, row);

  const auto map2 = Read(2);
  ASSERT_TRUE(map2);
  ExpectArea(*map2, {5, {"森"}, {51}});
  // Area 1 has rows under map 1 only, so an empty area here shows that a section does not pick up
  // its neighbour's rows.
  ExpectArea(*map2, {1, {}, {}});
}

// A missing section gives no value at all, unlike a section whose areas are merely empty. Section
// 3 stands after :END and is never reached; section 9 does not exist.
TEST(MapControl, AMapWithoutItsSectionHasNoChoices) {
  EXPECT_FALSE(Read(3)) << "the script ends at :END";
  EXPECT_FALSE(Read(9));
}

// A channel counts as on from 128 upwards, so (127, 200, 130) is still yellow, area 5. The areas
// are not a plain bit sum of the channels: cyan and white select nothing.
TEST(MapControl, HitMapColoursSelectAreas) {
  struct Case {
    const char* name;
    std::uint8_t blue, green, red;
    int area;
  };
  const Case cases[] = {
      {"black", 0, 0, 0, 0},
      {"blue", 255, 0, 0, 1},
      {"red", 0, 0, 255, 2},
      {"magenta", 255, 0, 255, 3},
      {"green", 0, 255, 0, 4},
      {"cyan", 255, 255, 0, 0},
      {"yellow", 0, 255, 255, 5},
      {"white", 255, 255, 255, 0},
      {"blue from 128", 128, 0, 0, 1},
      {"blue below 128", 127, 0, 0, 0},
      {"yellow with 127 blue", 127, 200, 130, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MapAreaOfColour(c.blue, c.green, c.red), c.area);
  }
}

TEST(MapControl, AMissingOrSmallHitMapSelectsNothingOutsideIt) {
  // The whole picture is blue, area 1, so a 0 in the cases for it can come only from the bounds
  // check; 10 is the first coordinate outside.
  const Picture small = testing::SolidPicture(10, 10, {255, 0, 0});
  struct Case {
    const Picture* hit_map;
    int x, y, area;
  };
  const Picture none;
  const Case cases[] = {{&small, 5, 5, 1},  {&small, 10, 5, 0}, {&small, 5, 10, 0},
                        {&small, -1, 0, 0}, {&none, 0, 0, 0},   {&none, 400, 300, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(MapAreaAt(*c.hit_map, c.x, c.y), c.area);
  }
}

// Row indexes count from 0. Each area advances the flag by three, so index 3 of area 1 meets index
// 0 of area 2 at 503, and five areas put the next map 15 flags further on.
TEST(MapControl, RowFlagsStepByThreeAreas) {
  EXPECT_EQ(MapChoiceFlag(1, 2, 0), 503);
  EXPECT_EQ(MapChoiceFlag(1, 1, 3), MapChoiceFlag(1, 2, 0)) << "a fourth row shares it";
  EXPECT_EQ(MapChoiceFlag(2, 1, 0), MapChoiceFlag(1, 1, 0) + 15);
}

}  // namespace
}  // namespace tsumugi

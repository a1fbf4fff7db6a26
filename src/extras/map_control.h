#pragma once
// The map screen's data: the choices of one map read from the `mapctrl` data script, the area
// under a pixel of the hit map, and the flag a confirmed row sets. Pure over their inputs.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "image/picture.h"

namespace tsumugi {

// V100 names the map: its pictures, its section of `mapctrl` and the status screen's rank.
inline constexpr int kMapNumberVariable = 100;
inline constexpr int kMapAreas = 5;
inline constexpr int kMapRowsPerArea = 4;

struct MapChoice {
  std::string text;  // Shift-JIS
  int value = 0;     // what the choice puts into S115 or S116
};

struct MapArea {
  int count = 0;
  std::array<MapChoice, kMapRowsPerArea> rows;
};

// Areas 1 to 5 at indexes 0 to 4.
using MapChoices = std::array<MapArea, kMapAreas>;

// The choices of section `:map` of the NUL-separated lines of `mapctrl`: per line the area
// (1-5), the text, the value and an optional flag that must be set (`flag_set`), fields
// separated by `,` or `:`. Lines of other areas and rows past the fourth of an area are passed
// over, so a damaged script cannot write past the table. Nothing when the section is missing.
std::optional<MapChoices> ReadMapChoices(const std::uint8_t* data, int size, int map,
                                         const std::function<bool(int)>& flag_set);

// The area a hit-map colour selects: each channel counts from 128, and blue, red, magenta,
// green and yellow are areas 1 to 5; black, cyan and white select none (0).
int MapAreaOfColour(std::uint8_t blue, std::uint8_t green, std::uint8_t red);
// The same at (x, y) of the hit map; outside it (a missing or small hit map) no area.
int MapAreaAt(const Picture& hit_map, int x, int y);

// The flag of row `row` (from 0) of `area` on map `map`. Each area has three flags, so a fourth
// row shares the next area's first.
inline int MapChoiceFlag(int map, int area, int row) { return 482 + 15 * map + 3 * area + row; }

}  // namespace tsumugi

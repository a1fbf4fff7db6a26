/*
 * Builds the choice table of one map from script lines and turns hit-map pixels into area numbers.
 * ReadMapChoices walks the lines to the wanted section and passes its non-blank lines to
 * AddChoice, which checks each one and appends it to its area. MapAreaAt picks the pixel and
 * MapAreaOfColour classifies it. Nothing is kept between calls.
 */
#include "extras/map_control.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/lenient_number.h"
#include "core/script_text.h"
#include "core/text_compare.h"
#include "graphics/command_fields.h"

namespace tsumugi {
namespace {

// A choice text fits the 63 bytes and NUL of its table field.
constexpr std::size_t kMapTextLimit = 63;

void AddChoice(std::string_view line, const std::function<bool(int)>& flag_set,
               MapChoices& choices) {
  const std::vector<std::string> fields = SplitFields(line, SIZE_MAX);
  const int area = ReadLenientNumber(fields[0]);
  if (area < 1 || area > kMapAreas || fields.size() < 2) return;
  // A missing or blank fourth field makes the choice unconditional.
  if (fields.size() > 3 && !TrimBlanks(fields[3]).empty() &&
      !flag_set(ReadLenientNumber(fields[3]))) {
    return;
  }
  MapArea& a = choices[static_cast<std::size_t>(area - 1)];
  if (a.count >= kMapRowsPerArea) return;
  MapChoice& choice = a.rows[static_cast<std::size_t>(a.count++)];
  choice.text = fields[1].substr(0, kMapTextLimit);
  choice.value = fields.size() > 2 ? ReadLenientNumber(fields[2]) : 0;
}

}  // namespace

std::optional<MapChoices> ReadMapChoices(const std::uint8_t* data, int size, int map,
                                         const std::function<bool(int)>& flag_set) {
  const std::string wanted = std::to_string(map);
  const std::string_view all(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
  std::optional<MapChoices> choices;
  bool inside = false;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t nul = all.find('\0', at);
    const std::string_view line =
        all.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at);
    // A last line without its NUL is still read; moving to the end then stops the loop.
    at = nul == std::string_view::npos ? all.size() : nul + 1;
    if (!line.empty() && line[0] == ':') {
      const std::string_view name = TrimBlanks(line.substr(1));
      // `:END` stops the search even before the wanted section, and any header after that section
      // closes it.
      if (EqualsNoCase(name, "END") || inside) break;
      inside = EqualsNoCase(name, wanted);
      // A section without usable lines thus returns a table of zero counts, not nothing.
      if (inside) choices.emplace();
      continue;
    }
    if (inside && !TrimBlanks(line).empty()) AddChoice(line, flag_set, *choices);
  }
  return choices;
}

int MapAreaOfColour(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  constexpr std::array<int, 8> kAreaOfIndex = {0, 1, 2, 3, 4, 0, 5, 0};
  // Green adds 4, red 2 and blue 1: yellow (blue 0, green 255, red 255) gives index 6, area 5.
  const int index = (green >= 128 ? 4 : 0) + (red >= 128 ? 2 : 0) + (blue >= 128 ? 1 : 0);
  return kAreaOfIndex[static_cast<std::size_t>(index)];
}

int MapAreaAt(const Picture& hit_map, int x, int y) {
  if (x < 0 || y < 0 || x >= hit_map.width || y >= hit_map.height) return 0;
  // Pixels are three bytes each, in the order blue, green, red.
  const std::uint8_t* p = hit_map.Row(y) + static_cast<std::ptrdiff_t>(x) * 3;
  return MapAreaOfColour(p[0], p[1], p[2]);
}

}  // namespace tsumugi

#pragma once
// The script editor's picture search: which names a match word and a second word take, the
// grid the results are laid out in, the line a placement builds, and the saved filter records.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

enum class MatchOperator : int { kAnd = 0, kOr = 1, kNot = 2 };

inline constexpr std::size_t kMaxSearchResults = 60;

// The names (in the order given) that the upper-cased `word` and `second` take; stops once more
// than 60 are taken. An empty word takes names only through OR's second word.
std::vector<std::string> SearchNames(const std::vector<std::string>& names, std::string_view word,
                                     std::string_view second, MatchOperator op);

struct ThumbnailGrid {
  int columns = 5;
  int cell_width = 192;
  int cell_height = 150;
};

// Up to 8 names: 5 columns of 192x150; up to 24: 8 of 120x100; up to 40: 10 of 96x75; more:
// 12 of 80x60 (60 shown).
ThumbnailGrid GridFor(std::size_t count);

// The cell under (x, y) of a 960x300 grid, or nothing.
std::optional<int> GridCell(const ThumbnailGrid& grid, int x, int y, std::size_t count);

// PlacementBoxes slots: the background, one standing picture, left and right of two, three.
enum class PlacementSlot : int { kBg, kOne, kLeft, kRight, kThreeLeft, kThreeCentre, kThreeRight };

struct PlacementBoxes {
  std::string background;
  std::string one;
  std::array<std::string, 2> two;
  std::array<std::string, 3> three;
};

// The `@spr` argument a standing-picture slot builds from the boxes: one name, or the
// names of two or three joined by commas.
std::string SpriteArgument(const PlacementBoxes& boxes, PlacementSlot slot);
// The line the slot builds from the boxes: "@bg NAME" or "@spr NAMES".
std::string PlacementLine(const PlacementBoxes& boxes, PlacementSlot slot);
// Puts `name` into the slot's box.
void Place(PlacementBoxes& boxes, PlacementSlot slot, const std::string& name);

// A saved search filter: name, eight words, second word, operator, trim start, trim size.
struct SearchFilter {
  std::string name;
  std::array<std::string, 8> words;
  std::string second;
  int op = 0;
  int trim_start = 50;
  int trim_size = 200;
};

std::string EncodeFilter(const SearchFilter& filter);
// Nothing for a record without its 13 fields.
std::optional<SearchFilter> DecodeFilter(std::string_view record);

}  // namespace tsumugi

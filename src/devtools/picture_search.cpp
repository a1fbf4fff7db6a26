/*
 * Holds the rules of the picture search, free of windows and files. SearchNames picks the names,
 * GridFor sizes the cells by how many were taken, and GridCell turns a point back into an index of
 * that list. Place puts a chosen name into a box, and PlacementLine turns the boxes into a script
 * line. Filters travel as one comma-joined record that DecodeFilter takes apart again.
 */
#include "devtools/picture_search.h"

#include "core/decimal_text.h"

namespace tsumugi {
namespace {

// Changes ASCII letters only. The bytes of a multi-byte UTF-8 character are 0x80 or above, so they
// pass through unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The test for an empty word is needed because find would report an empty string at position 0 of
// every name.
bool Contains(std::string_view name, std::string_view word) {
  return !word.empty() && name.find(word) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> SearchNames(const std::vector<std::string>& names, std::string_view word,
                                     std::string_view second, MatchOperator op) {
  const std::string match = Upper(word);
  const std::string other = Upper(second);
  std::vector<std::string> taken;
  for (const std::string& name : names) {
    const std::string upper = Upper(name);
    bool take = false;
    if (Contains(upper, match)) {
      // With no second word the first one decides alone, even under NOT.
      take = other.empty() || op == MatchOperator::kOr ||
             (op == MatchOperator::kAnd && Contains(upper, other)) ||
             (op == MatchOperator::kNot && !Contains(upper, other));
    } else {
      take = op == MatchOperator::kOr && Contains(upper, other);
    }
    if (!take) continue;
    taken.push_back(name);
    // The test comes after the push, so up to 61 names are returned; the 61st shows that there
    // were more than fit.
    if (taken.size() > kMaxSearchResults) break;
  }
  return taken;
}

// Each choice fills a width of 960, such as 8 * 120 or 12 * 80. Twelve columns in five rows of 60
// make the 60 cells of the largest grid.
ThumbnailGrid GridFor(std::size_t count) {
  if (count <= 8) return {5, 192, 150};
  if (count <= 24) return {8, 120, 100};
  if (count <= 40) return {10, 96, 75};
  return {12, 80, 60};
}

std::optional<int> GridCell(const ThumbnailGrid& grid, int x, int y, std::size_t count) {
  // Without the right-hand limit, x = 960 in the five-column grid would give column 5 and so hit
  // the first cell of the next row.
  if (x < 0 || y < 0 || x >= grid.columns * grid.cell_width) return std::nullopt;
  // In the 192x150 grid the point (200, 160) is column 1 of row 1, so cell 5 * 1 + 1 = 6.
  const int cell = grid.columns * (y / grid.cell_height) + x / grid.cell_width;
  const std::size_t shown = count < kMaxSearchResults ? count : kMaxSearchResults;
  if (cell >= static_cast<int>(shown)) return std::nullopt;
  return cell;
}

std::string SpriteArgument(const PlacementBoxes& b, PlacementSlot slot) {
  switch (slot) {
    case PlacementSlot::kBg:
      return {};
    case PlacementSlot::kOne:
      return b.one;
    case PlacementSlot::kLeft:
    case PlacementSlot::kRight:
      // An empty box still gets its comma, so the other name keeps its position.
      return b.two[0] + "," + b.two[1];
    case PlacementSlot::kThreeLeft:
    case PlacementSlot::kThreeCentre:
    case PlacementSlot::kThreeRight:
      return b.three[0] + "," + b.three[1] + "," + b.three[2];
  }
  return {};
}

std::string PlacementLine(const PlacementBoxes& b, PlacementSlot slot) {
  if (slot == PlacementSlot::kBg) return "@bg " + b.background;
  return "@spr " + SpriteArgument(b, slot);
}

void Place(PlacementBoxes& b, PlacementSlot slot, const std::string& name) {
  switch (slot) {
    case PlacementSlot::kBg:
      b.background = name;
      return;
    case PlacementSlot::kOne:
      b.one = name;
      return;
    case PlacementSlot::kLeft:
    case PlacementSlot::kRight:
      b.two[slot == PlacementSlot::kLeft ? 0 : 1] = name;
      return;
    case PlacementSlot::kThreeLeft:
    case PlacementSlot::kThreeCentre:
    case PlacementSlot::kThreeRight:
      // Relies on the three slots being declared one after another: kThreeRight is 6 and
      // kThreeLeft is 4, which gives index 2.
      b.three[static_cast<std::size_t>(static_cast<int>(slot) -
                                       static_cast<int>(PlacementSlot::kThreeLeft))] = name;
      return;
  }
}

std::string EncodeFilter(const SearchFilter& f) {
  std::string out = f.name;
  for (const std::string& word : f.words) out += "," + word;
  out += "," + f.second + "," + std::to_string(f.op) + "," + std::to_string(f.trim_start) + "," +
         std::to_string(f.trim_size);
  return out;
}

std::optional<SearchFilter> DecodeFilter(std::string_view record) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = record.find(',', start);
    // At the last field comma is npos and the length is far too large; substr cuts it at the end
    // of the record.
    fields.emplace_back(record.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // One name, eight words, the second word and three numbers make 13. Empty fields count too.
  if (fields.size() != 13) return std::nullopt;
  SearchFilter f;
  f.name = fields[0];
  for (std::size_t i = 0; i < 8; ++i) f.words[i] = fields[1 + i];
  f.second = fields[9];
  // The operator is later cast to MatchOperator, so a number outside 0 to 2 rejects the whole
  // record.
  if (ParseDecimal(fields[10], f.op) != DecimalStatus::kOk || f.op < 0 || f.op > 2 ||
      ParseDecimal(fields[11], f.trim_start) != DecimalStatus::kOk ||
      ParseDecimal(fields[12], f.trim_size) != DecimalStatus::kOk) {
    return std::nullopt;
  }
  return f;
}

}  // namespace tsumugi

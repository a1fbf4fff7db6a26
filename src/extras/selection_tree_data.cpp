/*
 * Parses the data script into trees and works out which lines form a column and which item a
 * pointer position means. A tree stays a flat list in script order, where depth alone tells which
 * lines belong together. A line number from TopItemLines is what BranchItemLines takes as `top`,
 * and the lengths of the two lists are the counts for TreeHoverCode. Nothing is remembered between
 * calls, so the caller passes the previous hover code in.
 */
#include "extras/selection_tree_data.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/decimal_text.h"
#include "core/script_text.h"
#include "core/text_compare.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

// The field that starts at `from`, up to the first of `stops` or the end; `from` moves past
// the stop.
std::string_view NextField(std::string_view line, std::size_t& from, const char* stops) {
  // A line ending in a stop still has an empty last field at `from` == size; one past that means
  // no fields are left.
  if (from > line.size()) return {};
  const std::size_t end = line.find_first_of(stops, from);
  const std::string_view field =
      line.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
  from = end == std::string_view::npos ? line.size() + 1 : end + 1;
  return field;
}

}  // namespace

std::optional<std::vector<SelectionTree>> ReadSelectionTrees(const std::uint8_t* data,
                                                             std::size_t size,
                                                             TreeReadError* error) {
  std::vector<SelectionTree> trees;
  SelectionTree tree;
  bool numbers_ok = true;
  ForEachScriptLine(data, size, [&](int line_number, std::string_view line) {
    const std::string keyword = UpperCaseSjis(TrimBlanks(line));
    if (keyword == "ALLEND") return false;
    if (keyword == "END") {
      // An `END` with no lines before it stores an empty tree, so the trees after it keep their
      // numbers.
      trees.push_back(std::move(tree));
      tree.clear();
      return static_cast<int>(trees.size()) < kMaxSelectionTrees;
    }
    if (keyword.empty() || line.front() == ';') return true;
    // Lines past the limit are skipped before parsing, so their number field is not checked.
    if (static_cast<int>(tree.size()) >= kMaxTreeLines) return true;
    TreeLine item;
    // Only the first nine blanks count as depth; a tenth stays in the label.
    while (item.depth < kMaxTreeDepth && static_cast<std::size_t>(item.depth) < line.size() &&
           line[static_cast<std::size_t>(item.depth)] == ' ') {
      ++item.depth;
    }
    const std::string_view body = line.substr(static_cast<std::size_t>(item.depth));
    std::size_t at = 0;
    item.label = std::string(NextField(body, at, ",:"));
    // The number is checked but not stored. `  Go,1,ABC:X` gives depth 2, label `Go` and target
    // `ABC:X`, since the last field stops only at a comma.
    const std::string_view number = NextField(body, at, ",:");
    int value = 0;
    if (ParseDecimal(number, value) != DecimalStatus::kOk) {
      if (error != nullptr) {
        *error = TreeReadError{line_number, "seltree line " + std::to_string(line_number) + ": " +
                                                SjisToUtf8(line) + ": '" + SjisToUtf8(number) +
                                                "' is not a number"};
      }
      // Returning false also ends a normal read, so this flag tells the failure apart.
      numbers_ok = false;
      return false;
    }
    item.target = std::string(TrimBlanks(NextField(body, at, ",")));
    tree.push_back(std::move(item));
    return true;
  });
  if (!numbers_ok) return std::nullopt;
  // A last tree without its END still counts: reading stops at the end of the data.
  if (!tree.empty() && static_cast<int>(trees.size()) < kMaxSelectionTrees) {
    trees.push_back(std::move(tree));
  }
  return trees;
}

std::vector<int> TopItemLines(const SelectionTree& tree) {
  std::vector<int> lines;
  for (int i = 0; i < static_cast<int>(tree.size()) && lines.size() < kMaxTreeItems; ++i) {
    if (tree[static_cast<std::size_t>(i)].depth == 0) lines.push_back(i);
  }
  return lines;
}

std::vector<int> BranchItemLines(const SelectionTree& tree, int top) {
  std::vector<int> lines;
  const int count = static_cast<int>(tree.size());
  if (top < 0 || top + 1 >= count) return lines;
  const int depth = tree[static_cast<std::size_t>(top + 1)].depth;
  for (int i = top + 1; i < count && lines.size() < kMaxTreeItems; ++i) {
    const int d = tree[static_cast<std::size_t>(i)].depth;
    if (d < depth) break;
    if (d == depth) lines.push_back(i);
  }
  return lines;
}

int TreeHoverCode(int x, int y, int top_count, int branch_count, int previous) {
  constexpr int kTop = 353;
  constexpr int kRow = 46;
  int code = 0;
  for (int t = 0; t < top_count && code == 0; ++t) {
    // Row 0 takes y 353 to 397 and row 1 starts at 399, so one pixel row between two items hits
    // neither.
    if (x > 99 && x < 380 && y >= kTop + kRow * t && y < kTop + 45 + kRow * t) code = t + 1;
  }
  for (int j = 0; j < branch_count; ++j) {
    if (x > 379 && x < 710 && y >= kTop + kRow * j && y < kTop + 45 + kRow * j) {
      code = j + kFirstBranchCode;
    }
  }
  // After a top item the zone has a fixed height; after a branch item it depends on the column, so
  // two items keep it open down to y 473.
  if (code != 0 || x < 360 || x > 729) return code;
  // Off every item the column stays as it is while the pointer is on its way to or over it.
  const bool inside =
      IsTopItemCode(previous) ? y >= 323 && y <= 611 : y > 323 && y < 382 + kRow * branch_count;
  return inside ? previous : 0;
}

}  // namespace tsumugi

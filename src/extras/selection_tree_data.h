#pragma once
// The trees of the selection tree as the data script `seltree` writes them, and the rules of
// the shown tree that need no pictures: which lines make a branch column and which item the
// pointer is on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tsumugi {

inline constexpr int kMaxSelectionTrees = 12;
inline constexpr int kMaxTreeLines = 500;
inline constexpr int kMaxTreeDepth = 9;
// The columns show five items each; further ones would lie below the screen.
inline constexpr int kMaxTreeItems = 5;

struct TreeLine {
  std::string label;   // Shift-JIS, drawn on the item's button
  std::string target;  // SCRIPT or SCRIPT:LABEL; empty: the item does nothing
  int depth = 0;       // leading blanks, at most 9
};

using SelectionTree = std::vector<TreeLine>;

struct TreeReadError {
  int line = 0;         // 1-based line of the data script
  std::string message;  // UTF-8, for the error box
};

// Reads the trees from the data buffer (NUL-terminated Shift-JIS lines): each ends at a line
// `END`, `ALLEND` ends them all, empty lines and `;` comments are skipped. A line whose second
// field is not a number fails with `error` naming it.
std::optional<std::vector<SelectionTree>> ReadSelectionTrees(const std::uint8_t* data,
                                                             std::size_t size,
                                                             TreeReadError* error);

// The lines of tree `tree` at depth 0, at most kMaxTreeItems.
std::vector<int> TopItemLines(const SelectionTree& tree);

// The branch column of the top item at line `top`: the lines after it at the depth of the line
// right after it, up to the first line that is shallower; at most kMaxTreeItems.
std::vector<int> BranchItemLines(const SelectionTree& tree, int top);

// Hover codes: 0 nothing, 1..5 top item, 6..10 branch item.
inline constexpr int kFirstBranchCode = 6;
inline bool IsTopItemCode(int code) { return code >= 1 && code < kFirstBranchCode; }
inline bool IsBranchItemCode(int code) { return code >= kFirstBranchCode; }

// The item under the pointer, or `previous` while the pointer stays in the zone that keeps
// the branch column open.
int TreeHoverCode(int x, int y, int top_count, int branch_count, int previous);

}  // namespace tsumugi

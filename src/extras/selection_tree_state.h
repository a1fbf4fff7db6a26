#pragma once
// The trees read at start-up and the tree shown by `@seltree`.

#include <string>
#include <vector>

#include "extras/selection_tree_data.h"
#include "image/picture.h"

namespace tsumugi {

// The buttons of a shown tree, each colour above its mask; loaded by every `@seltree`.
struct SelectionTreeButtons {
  Picture top;  // tree1a, tree1b
  Picture top_lit;
  Picture first_branch;  // tree2a, tree2b
  Picture first_branch_lit;
  Picture branch;  // tree3a, tree3b
  Picture branch_lit;
};

struct SelectionTreeState {
  std::vector<SelectionTree> trees;

  int shown = -1;                 // the tree on the screen, -1 none
  std::vector<int> top_lines;     // its lines of the top items
  std::vector<int> branch_lines;  // the lines of the branch column shown
  int hovered = 0;                // 0 none, 1..5 top item, 6..10 branch item
  std::string target;             // Shift-JIS; empty when nothing chosen would be called
  SelectionTreeButtons buttons;
};

}  // namespace tsumugi

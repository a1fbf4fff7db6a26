#pragma once
// `@seltree`: a column of top items and, for the one under the pointer, a column of its
// branches over the scene; choosing an item calls the script (and label) it names.

#include <string>

namespace tsumugi {

class TForm1;

// Reads the data script `seltree` into the tree store at start-up (none without it). An
// error names the line whose number field is not a number; the trees are then left empty.
std::string ReadSelectionTreeScript(TForm1& f);

int CmdSeltree(TForm1& f, char* args);

// The pointer over a shown tree (choice kind 6).
void SelectionTreeHover(TForm1& f, int x, int y);
// Any mouse button: the item under the pointer blinks, the tree fades out and its target is
// called.
void SelectionTreeClick(TForm1& f);

// Returning to the title while a tree shows.
void CloseSelectionTree(TForm1& f);

}  // namespace tsumugi

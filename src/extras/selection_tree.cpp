/*
 * Shows a selection tree over the scene, follows the pointer through its two columns and calls the
 * script of the clicked item. Each button is drawn twice, normal in the display buffer and
 * highlighted in the scene buffer, while the background buffer keeps the tree without a branch
 * column; hovering then shows or copies areas of these. CmdSeltree picks one of the trees stored
 * by ReadSelectionTreeScript and sets the choice kind that hover and click require. Hovering keeps
 * the target current, and a click blinks the item, fades the tree out, drops its state and then
 * calls that target.
 */
#include "extras/selection_tree.h"

#include <string_view>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "graphics/effect_loop.h"
#include "graphics/transition.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/choice_state.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "script/script_values.h"
#include "script/system_commands.h"
#include "text/glyph_renderer.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kRowHeight = 46;
constexpr int kFirstRowTop = 352;
constexpr int kTopLeft = 100;
constexpr int kTopWidth = 280;
constexpr int kBranchLeft = 380;
constexpr int kBranchWidth = 330;
// Five rows of 46, the most a column can hold, so copying a panel covers the whole column.
constexpr int kPanelHeight = 230;
constexpr int kTopLabelCentre = 230;
constexpr int kBranchLabelCentre = 560;
constexpr int kLabelDown = 8;
constexpr int kLabelPitch = 12;
constexpr int kBlinks = 8;
constexpr int kBlinkMs = 80;
constexpr int kFadeStep = 8;
constexpr int kFadePeriodMs = 15;

constexpr PixelRect kTopPanel{kTopLeft, kFirstRowTop, kTopWidth, kPanelHeight};
constexpr PixelRect kBranchPanel{kBranchLeft, kFirstRowTop, kBranchWidth, kPanelHeight};

int RowTop(int row) { return kFirstRowTop + kRowHeight * row; }

// The button of a hover code on the screen.
PixelRect ItemRect(int code) {
  // Codes 1 to 5 and 6 to 10 both map to rows 0 to 4: code 8 is row 2 of the branch column, at y
  // 352 + 92 = 444.
  const int row = (code - 1) % kMaxTreeItems;
  return IsTopItemCode(code) ? PixelRect{kTopLeft, RowTop(row), kTopWidth, kRowHeight}
                             : PixelRect{kBranchLeft, RowTop(row), kBranchWidth, kRowHeight};
}

// Indexes without a check: a tree must be shown, and `line` must come from the line lists made for
// that tree.
const TreeLine& LineOf(const TForm1& f, int line) {
  return f.seltree.trees[static_cast<std::size_t>(f.seltree.shown)][static_cast<std::size_t>(line)];
}

// One button in both looks: normal with colour 0 in the display buffer, highlighted with
// colour 2 in the scene buffer.
void DrawItem(TForm1& f, const Picture& normal, const Picture& lit, int left, int label_centre,
              int row, std::string_view label) {
  const int top = RowTop(row);
  // An empty picture is skipped, so a button without one still gets its label.
  if (!normal.empty()) BlendMaskedStacked(f.screens.display, left, top, normal);
  if (!lit.empty()) BlendMaskedStacked(f.screens.scene, left, top, lit);
  DrawTextCentredPitch(f, label, label_centre, kLabelPitch, f.screens.display, 0, top + kLabelDown);
  DrawTextCentredPitch(f, label, label_centre, kLabelPitch, f.screens.scene, 2, top + kLabelDown);
}

void LoadButtons(TForm1& f) {
  SelectionTreeButtons& b = f.seltree.buttons;
  LoadPicture(f.archives, "tree1a", b.top);
  LoadPicture(f.archives, "tree1b", b.top_lit);
  LoadPicture(f.archives, "tree2a", b.first_branch);
  LoadPicture(f.archives, "tree2b", b.first_branch_lit);
  LoadPicture(f.archives, "tree3a", b.branch);
  LoadPicture(f.archives, "tree3b", b.branch_lit);
}

// Ends the shown tree: its buttons are loaded anew by the next `@seltree`.
void DropShownTree(TForm1& f) {
  SelectionTreeState& t = f.seltree;
  t.buttons = SelectionTreeButtons{};
  t.shown = -1;
  t.top_lines.clear();
  t.branch_lines.clear();
  t.hovered = 0;
  t.target.clear();
  f.choice.kind = kChoiceNone;
}

// The caller must have filled t.top_lines for this tree first. Pictures count from 1, so tree 0
// shows `treelv1`.
void ShowTree(TForm1& f, int number) {
  SelectionTreeState& t = f.seltree;
  ScreenBuffers& s = f.screens;
  // Has to come before the tree is blended into the scene, as FadeOutTree returns to this copy.
  s.saved_display = s.scene;
  Picture picture;
  if (LoadPicture(f.archives, "tree_base", picture)) BlendMaskedStacked(s.scene, 0, 304, picture);
  if (LoadPicture(f.archives, "treelv" + std::to_string(number + 1), picture)) {
    BlendMaskedStacked(s.scene, 34, 248, picture);
  }
  LoadButtons(f);
  t.shown = number;
  t.target.clear();
  t.branch_lines.clear();
  // Both buffers start from the same picture, so after DrawItem they differ only in the looks of
  // the buttons.
  s.display = s.scene;
  for (int row = 0; row < static_cast<int>(t.top_lines.size()); ++row) {
    DrawItem(f, t.buttons.top, t.buttons.top_lit, kTopLeft, kTopLabelCentre, row,
             LineOf(f, t.top_lines[static_cast<std::size_t>(row)]).label);
  }
  SelectTextColour(f, 0);
  // Taken after the top items are drawn and before a branch column exists, so copying the branch
  // panel from here erases a column.
  s.background = s.display;
  ShowPicture(f, s.display);
  f.choice.kind = kChoiceSelectionTree;
  t.hovered = 0;
  f.guards.modal_lock = false;
}

void OpenBranchColumn(TForm1& f, int code) {
  SelectionTreeState& t = f.seltree;
  ScreenBuffers& s = f.screens;
  // Clears the former column from both buffers; it may have had more rows than the new one.
  CopyArea(s.background, kBranchPanel, s.scene, kBranchPanel.x, kBranchPanel.y);
  CopyArea(s.background, kBranchPanel, s.display, kBranchPanel.x, kBranchPanel.y);
  // The whole top panel in its normal look takes the highlight off the former item before the new
  // one is lit.
  ShowArea(f, s.display, kTopPanel);
  ShowArea(f, s.scene, ItemRect(code));
  const int top = t.top_lines[static_cast<std::size_t>(code - 1)];
  // A top item can be chosen itself when it names a target; with an empty one a click on it does
  // nothing.
  t.target = LineOf(f, top).target;
  t.branch_lines = BranchItemLines(t.trees[static_cast<std::size_t>(t.shown)], top);
  const SelectionTreeButtons& b = t.buttons;
  for (int row = 0; row < static_cast<int>(t.branch_lines.size()); ++row) {
    DrawItem(f, row == 0 ? b.first_branch : b.branch, row == 0 ? b.first_branch_lit : b.branch_lit,
             kBranchLeft, kBranchLabelCentre, row,
             LineOf(f, t.branch_lines[static_cast<std::size_t>(row)]).label);
  }
  SelectTextColour(f, 0);
  ShowArea(f, s.display, kBranchPanel);
}

// Even steps show the normal look and odd ones the highlight, so the eight steps of 80 ms end on
// the highlight. The button must be drawn in both buffers.
void Blink(TForm1& f, PixelRect button) {
  RestartFrameClock(f);
  for (int i = 0; i < kBlinks && !f.closed; ++i) {
    ShowArea(f, i % 2 == 0 ? f.screens.display : f.screens.scene, button);
    WaitFrameSlot(f, kBlinkMs);
  }
}

// The screen goes back to what it was before the tree, by a cross-fade a click cuts short.
void FadeOutTree(TForm1& f) {
  ScreenBuffers& s = f.screens;
  // The tree moves to the scene buffer and the former picture to the display buffer for the fade.
  // Afterwards the scene is set to that picture too, so neither buffer keeps the tree.
  Picture tree = s.display;
  s.scene = s.display;
  s.display = std::move(s.saved_display);
  s.saved_display = std::move(tree);
  CrossFade(f, kFadeStep, kFadePeriodMs);
  s.scene = s.display;
}

}  // namespace

std::string ReadSelectionTreeScript(TForm1& f) {
  // Cleared before loading, so a missing script or a failed read leaves no trees. An empty result
  // means that the trees were read or that there is no script.
  f.seltree.trees.clear();
  if (!LoadScript(f, "seltree", kTargetData)) return {};
  TreeReadError error;
  auto trees = ReadSelectionTrees(f.script.data_buffer.data(),
                                  static_cast<std::size_t>(f.script.data_size), &error);
  if (!trees) return error.message;
  f.seltree.trees = std::move(*trees);
  return {};
}

int CmdSeltree(TForm1& f, char* args) {
  BreakSkipAndAuto(f, false);
  const int number = EvaluateScriptExpression(f, args);
  SelectionTreeState& t = f.seltree;
  // A tree that is not there, or has nothing to choose, is no choice: the script goes on.
  if (number < 0 || number >= static_cast<int>(t.trees.size())) return kYield;
  t.top_lines = TopItemLines(t.trees[static_cast<std::size_t>(number)]);
  if (t.top_lines.empty()) return kYield;
  ShowTree(f, number);
  return kYield;
}

void SelectionTreeHover(TForm1& f, int x, int y) {
  SelectionTreeState& t = f.seltree;
  if (f.choice.kind != kChoiceSelectionTree || t.shown < 0) return;
  const int previous = t.hovered;
  int code = TreeHoverCode(x, y, static_cast<int>(t.top_lines.size()),
                           static_cast<int>(t.branch_lines.size()), previous);
  if (IsBranchItemCode(code) && previous == 0) code = 0;
  // Drawing happens only when the item changes, so pointer moves within one button cost nothing.
  if (code == previous) return;
  if (IsTopItemCode(code)) {
    OpenBranchColumn(f, code);
  } else if (IsBranchItemCode(code)) {
    // Redrawing the panel in its normal look removes the highlight from another branch item. The
    // top item is not touched and stays lit.
    ShowArea(f, f.screens.display, kBranchPanel);
    ShowArea(f, f.screens.scene, ItemRect(code));
    // Code 8 picks the third entry of the branch lines.
    t.target = LineOf(f, t.branch_lines[static_cast<std::size_t>(code - kFirstBranchCode)]).target;
  } else {
    // Only the display buffer loses the column here; the scene buffer's copy stays until
    // OpenBranchColumn clears it for the next top item.
    CopyArea(f.screens.background, kBranchPanel, f.screens.display, kBranchPanel.x, kBranchPanel.y);
    ShowPicture(f, f.screens.display);
    t.target.clear();
    t.branch_lines.clear();
  }
  t.hovered = code;
}

void SelectionTreeClick(TForm1& f) {
  SelectionTreeState& t = f.seltree;
  if (f.choice.kind != kChoiceSelectionTree || t.target.empty()) return;
  // A copy, because DropShownTree clears t.target before the script is called.
  const std::string target = t.target;
  // Clicks and the close button only leave a request while the item blinks.
  BeginEffectLoop(f);
  Blink(f, ItemRect(t.hovered));
  // Noted before the effect loop ends and put back after the fade, so that AnswerEffectAbort finds
  // the close request.
  const bool close_asked = f.guards.abort_request == kAbortClose;
  EndEffectLoop(f);
  FadeOutTree(f);
  if (close_asked) f.guards.abort_request = kAbortClose;
  AnswerEffectAbort(f);
  // Dropped before the call, so the called script starts with no choice open.
  DropShownTree(f);
  // `ABC:X` calls script `ABC` and goes to label `X`. Without a colon the whole target is the
  // script and no label is sought.
  const std::size_t colon = target.find(':');
  // A script that cannot be loaded ends the choice here: the caller goes on after the tree.
  if (!CallScript(f, target.substr(0, colon))) return;
  if (colon != std::string::npos) GotoLabel(f, std::string_view(target).substr(colon + 1));
  SelectTextColour(f, 0);
}

void CloseSelectionTree(TForm1& f) {
  if (f.choice.kind == kChoiceSelectionTree) DropShownTree(f);
}

}  // namespace tsumugi

/*
 * Carries out user actions on a tree of dialog controls and answers with an error text, empty on
 * success. Apply sends tab and key actions straight to ChooseTab and PressKey; for the others it
 * first looks up a reachable, enabled control and then hands it to the code for that action.
 * Changes to a value or text are stored before on_change runs, so the callback sees the new state.
 * Click ties on_click, Refuse and Close together through the shared refusal flag and result.
 * RecordDialog flattens the tree into a plain record.
 */
#include "platform/dialog_model.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <type_traits>

namespace tsumugi {
namespace {

using Kind = DialogAction::Kind;

// Built by appending: GCC 12 warns falsely about "'" + std::string(...) at -O2.
std::string Quoted(std::string_view text) {
  std::string out;
  out += '\'';
  out.append(text);
  out += '\'';
  return out;
}

// The whole word must be a decimal number that fits an int. "12x" fails because parsing stops
// before the end, and "+5" fails because from_chars takes no plus sign.
std::optional<int> ParseNumber(std::string_view word) {
  int value = 0;
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Serves the const model and the mutable one alike.
template <typename Controls, typename Match>
auto* FindIn(Controls& controls, const Match& match, bool reachable_only) {
  using Control = std::remove_reference_t<decltype(controls.front())>;
  // The search goes depth first with a parent before its children, so the earliest match in the
  // tree wins when ids repeat.
  for (Control& control : controls) {
    // Skipping a hidden control skips everything inside it as well.
    if (reachable_only && !control.visible) continue;
    // This return has to stay ahead of the recursive calls, because the deduced return type can
    // only be used once a return has been seen.
    if (match(control)) return &control;
    if (control.kind == ControlKind::kTabs && reachable_only) {
      // Only the page shown can be reached.
      if (control.value < 0 || control.value >= static_cast<int>(control.children.size())) {
        continue;
      }
      // The search continues with the page's children, so the page control itself is never offered
      // to the match.
      auto& page = control.children[static_cast<std::size_t>(control.value)];
      if (Control* found = FindIn(page.children, match, reachable_only)) return found;
      continue;
    }
    if (Control* found = FindIn(control.children, match, reachable_only)) return found;
  }
  // A bare nullptr would not fit the deduced pointer type, hence the cast.
  return static_cast<Control*>(nullptr);
}

// The range a value of `control` must lie in; nothing for controls without a value.
std::optional<std::pair<int, int>> ValueRange(const DialogControl& control) {
  const auto last = [](std::size_t size) { return static_cast<int>(size) - 1; };
  switch (control.kind) {
    case ControlKind::kList:
      // A list may have no selection, written as -1, so three rows give the range -1 to 2.
      return std::pair{-1, last(control.rows.size())};
    case ControlKind::kDropDown:
    case ControlKind::kRadioGroup:
      // With no items the range is 0 to -1, which refuses every number.
      return std::pair{0, last(control.items.size())};
    case ControlKind::kTabs:
      return std::pair{0, last(control.children.size())};
    case ControlKind::kCheckBox:
      return std::pair{0, 1};
    case ControlKind::kSlider:
    case ControlKind::kSpinBox:
      return std::pair{control.min, control.max};
    // These kinds have no range, so SetValue refuses them and Step ignores them. A swatch does
    // keep its colour in value, but it cannot be set that way.
    case ControlKind::kLabel:
    case ControlKind::kButton:
    case ControlKind::kEdit:
    case ControlKind::kMultiLineEdit:
    case ControlKind::kGroup:
    case ControlKind::kSwatch:
    case ControlKind::kImage:
    case ControlKind::kCanvas:
      break;
  }
  return std::nullopt;
}

// Produces a flat list in which each parent comes before its children. Hidden controls and tab
// pages that are not showing are recorded too.
void RecordControls(const std::vector<DialogControl>& controls, std::vector<ControlRecord>& out) {
  for (const DialogControl& control : controls) {
    ControlRecord record{control.id, control.caption, {}, control.enabled};
    if (control.kind == ControlKind::kEdit || control.kind == ControlKind::kMultiLineEdit) {
      record.value = control.text;
    } else if (control.kind == ControlKind::kSwatch) {
      // The buffer holds "#", six digits and the ending zero. The mask below keeps the number to
      // six digits: 255 becomes "#0000FF".
      char hex[8];
      std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(control.value) & 0xFFFFFFu);
      record.value = hex;
    } else if ((control.kind == ControlKind::kImage || control.kind == ControlKind::kCanvas) &&
               !control.image.bgr.empty()) {
      record.value =
          std::to_string(control.image.width) + "x" + std::to_string(control.image.height);
    } else if (ValueRange(control)) {
      record.value = std::to_string(control.value);
    }
    out.push_back(std::move(record));
    RecordControls(control.children, out);
  }
}

// Byte order with ASCII letters folded, so "a" and "A" sort together.
bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    // Going through unsigned char makes bytes above 127, as in UTF-8 text, sort after ASCII rather
    // than before it.
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return fold(x) < fold(y); });
}

}  // namespace

void DialogModel::Reopen() {
  // Only the outcome of the last showing is cleared; the controls keep their values and the focus
  // stays.
  result_.reset();
  refused_ = false;
  problem.clear();
}

void DialogModel::Close(int result) {
  // The first result stands, so a later Close neither changes it nor calls on_close again.
  if (result_) return;
  // The result is stored before the callback runs, so a Close made inside on_close returns at
  // once.
  result_ = result;
  if (on_close) on_close(*this, result);
}

// Meant to be called while on_click runs: Click looks at the flag right afterwards and then leaves
// the dialog open.
void DialogModel::Refuse(std::string reason) {
  refused_ = true;
  problem = std::move(reason);
}

DialogControl* DialogModel::Find(std::string_view id) {
  // Passing false searches hidden controls and every tab page as well, unlike FindReachable.
  return FindIn(
      controls, [&](const DialogControl& c) { return c.id == id; }, false);
}

const DialogControl* DialogModel::Find(std::string_view id) const {
  return FindIn(
      controls, [&](const DialogControl& c) { return c.id == id; }, false);
}

DialogControl* DialogModel::FindReachable(std::string_view target, bool by_caption) {
  // An id match anywhere beats a caption match, since the caption search starts only after this
  // one has failed.
  if (DialogControl* control = FindIn(
          controls, [&](const DialogControl& c) { return c.id == target; }, true)) {
    return control;
  }
  if (!by_caption) return nullptr;
  return FindIn(
      controls,
      [&](const DialogControl& c) { return c.kind == ControlKind::kButton && c.caption == target; },
      true);
}

std::string DialogModel::Apply(const DialogAction& action) {
  if (!IsOpen()) return "the dialog is closed";
  // These two name no target control, so they are handled before the lookup.
  if (action.kind == Kind::kTab) return ChooseTab(action.argument);
  if (action.kind == Kind::kKey) return PressKey(action.argument);
  // Only a click may name its button by caption; the other actions need the id.
  DialogControl* control = FindReachable(action.target, action.kind == Kind::kClick);
  if (control == nullptr) return "no control " + Quoted(action.target) + " in " + Quoted(caption);
  if (!control->enabled) return Quoted(action.target) + " is disabled";
  // Up and Down go to this control from now on, see PressKey.
  focus = control->id;
  switch (action.kind) {
    case Kind::kClick:
      if (control->kind != ControlKind::kButton) return Quoted(action.target) + " is no button";
      return Click(*control);
    case Kind::kSelect:
      return Select(*control, action.argument);
    case Kind::kDoubleClick: {
      // The row is selected first, so on_click finds the new selection in place. A row that does
      // not exist stops the click.
      std::string error = Select(*control, action.argument);
      return error.empty() ? Click(*control) : error;
    }
    case Kind::kText:
      if (control->kind != ControlKind::kEdit && control->kind != ControlKind::kMultiLineEdit) {
        return Quoted(action.target) + " is no edit box";
      }
      control->text = action.argument;
      // Unlike SetValue, this reports a change even when the text is the same as before.
      Changed(*control);
      return {};
    case Kind::kSet:
      return SetValue(*control, action.argument);
    case Kind::kSort:
      return Sort(*control, action.argument);
    case Kind::kPointerPress:
    case Kind::kPointerMove:
    case Kind::kPointerRelease:
      return Point(*control, action.kind, action.argument);
    case Kind::kCaret:
    case Kind::kLine:
      return EditLine(*control, action.kind, action.argument);
    case Kind::kTab:
    case Kind::kKey:
      break;
  }
  return {};
}

// The argument is a line number counted from 1; for kLine the new text follows after one space.
std::string DialogModel::EditLine(DialogControl& edit, Kind kind, std::string_view argument) {
  if (edit.kind != ControlKind::kMultiLineEdit) return Quoted(edit.id) + " is no multi-line edit";
  const std::size_t space = argument.find(' ');
  const std::optional<int> number = ParseNumber(argument.substr(0, space));
  std::vector<std::string> lines;
  // Every newline splits, so empty text is one empty line and "a\n" is two lines. Joining the
  // pieces again below therefore restores the untouched lines exactly.
  for (std::size_t start = 0;;) {
    const std::size_t end = edit.text.find('\n', start);
    lines.push_back(edit.text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const int count = static_cast<int>(lines.size());
  const int last = kind == Kind::kLine ? count + 1 : count;
  if (!number || *number < 1 || *number > last) {
    return "no line " + Quoted(argument.substr(0, space)) + " in " + Quoted(edit.id);
  }
  edit.caret_line = *number - 1;
  if (kind == Kind::kCaret) return {};
  // Spaces after the first belong to the text, and a number alone makes the line empty.
  const std::string text(space == std::string_view::npos ? std::string_view()
                                                         : argument.substr(space + 1));
  if (*number > count) {
    lines.push_back(text);
  } else {
    lines[static_cast<std::size_t>(*number - 1)] = text;
  }
  edit.text.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) edit.text += '\n';
    edit.text += lines[i];
  }
  Changed(edit);
  return {};
}

// The argument is X, Y and an optional button name, as in "10 20 right".
std::string DialogModel::Point(DialogControl& canvas, Kind kind, std::string_view where) {
  using Phase = CanvasPointer::Phase;
  using Button = CanvasPointer::Button;
  if (canvas.kind != ControlKind::kCanvas) return Quoted(canvas.id) + " is no canvas";
  CanvasPointer pointer;
  pointer.phase = kind == Kind::kPointerPress  ? Phase::kPress
                  : kind == Kind::kPointerMove ? Phase::kMove
                                               : Phase::kRelease;
  const auto word = [&where]() {
    // Each call takes the next word off the front of the argument, so the order of the calls below
    // matters. At the end the search finds nothing, and the minimum keeps the removal within the
    // view; the empty word that results is refused as a coordinate.
    const std::size_t start = where.find_first_not_of(' ');
    where.remove_prefix(std::min(start, where.size()));
    const std::string_view w = where.substr(0, where.find(' '));
    where.remove_prefix(w.size());
    return w;
  };
  const std::optional<int> x = ParseNumber(word());
  const std::optional<int> y = ParseNumber(word());
  const std::string_view button = word();
  if (!x || !y) return "a pointer on " + Quoted(canvas.id) + " needs X and Y";
  if (button == "right") {
    pointer.button = Button::kRight;
  } else if (button == "middle") {
    pointer.button = Button::kMiddle;
  } else if (!button.empty() && button != "left") {
    return "unknown button " + Quoted(button);
  }
  pointer.x = *x;
  pointer.y = *y;
  if (on_pointer) on_pointer(*this, canvas, pointer);
  return {};
}

std::string DialogModel::Click(DialogControl& control) {
  const std::optional<int> closes_with = control.closes_with;  // the callback may change it
  // The old refusal is cleared before the callback, so that one made inside it survives to the
  // test below.
  problem.clear();
  refused_ = false;
  if (on_click) on_click(*this, control);
  // The dialog closes by itself only if the callback neither closed it nor refused. The control is
  // not touched after the callback, which may have rebuilt the controls.
  if (IsOpen() && !refused_ && closes_with) Close(*closes_with);
  return {};
}

std::string DialogModel::Select(DialogControl& list, std::string_view row) {
  if (list.kind != ControlKind::kList) return Quoted(list.id) + " is no list";
  int index = -1;
  // "#3" picks the third row, index 2. Other text is compared with the first cell of each row, and
  // the first match wins.
  if (row.starts_with('#')) {
    const std::optional<int> n = ParseNumber(row.substr(1));
    if (n && *n >= 1 && *n <= static_cast<int>(list.rows.size())) index = *n - 1;
  } else {
    for (std::size_t i = 0; i < list.rows.size() && index < 0; ++i) {
      if (!list.rows[i].empty() && list.rows[i][0] == row) index = static_cast<int>(i);
    }
  }
  if (index < 0) return "no row " + Quoted(row) + " in " + Quoted(list.id);
  // Choosing the row that is already selected calls no on_change.
  if (list.value != index) {
    list.value = index;
    Changed(list);
  }
  return {};
}

std::string DialogModel::Sort(DialogControl& list, std::string_view column) {
  if (list.kind != ControlKind::kList || !list.sortable) return Quoted(list.id) + " does not sort";
  const auto found = std::find(list.columns.begin(), list.columns.end(), column);
  if (found == list.columns.end()) return "no column " + Quoted(column) + " in " + Quoted(list.id);
  const int index = static_cast<int>(found - list.columns.begin());
  // This has to be worked out before sort_column is overwritten. A new column starts ascending,
  // and asking for the same one again flips the direction.
  list.sort_descending = index == list.sort_column && !list.sort_descending;
  list.sort_column = index;
  const auto cell = [index](const std::vector<std::string>& row) -> std::string_view {
    // A row too short to have this column counts as an empty cell, which comes first in ascending
    // order.
    return static_cast<std::size_t>(index) < row.size() ? row[index] : std::string_view();
  };
  const bool had_selection = list.value >= 0 && list.value < static_cast<int>(list.rows.size());
  // The selected row is copied because sorting moves the rows, and its contents are what finds it
  // again.
  const std::vector<std::string> selected =
      had_selection ? list.rows[list.value] : std::vector<std::string>();
  std::stable_sort(list.rows.begin(), list.rows.end(), [&](const auto& a, const auto& b) {
    // Descending swaps the arguments instead of reversing the result, so rows with equal cells
    // keep their earlier order.
    return list.sort_descending ? LessIgnoringCase(cell(b), cell(a))
                                : LessIgnoringCase(cell(a), cell(b));
  });
  if (had_selection) {
    // The selection follows its row: "b" selected in b, a, c moves from index 0 to 1 when sorted
    // upwards. No on_change is called, since the selected contents are the same.
    list.value = static_cast<int>(std::find(list.rows.begin(), list.rows.end(), selected) -
                                  list.rows.begin());
  }
  return {};
}

std::string DialogModel::SetValue(DialogControl& control, std::string_view value) {
  const std::optional<std::pair<int, int>> range = ValueRange(control);
  if (!range) return Quoted(control.id) + " takes no value";
  const std::optional<int> number = ParseNumber(value);
  // Both ends of the range are allowed.
  if (!number || *number < range->first || *number > range->second) {
    return Quoted(std::string(value)) + " is outside " + std::to_string(range->first) + ".." +
           std::to_string(range->second) + " for " + Quoted(control.id);
  }
  if (control.value != *number) {
    control.value = *number;
    Changed(control);
  }
  return {};
}

std::string DialogModel::ChooseTab(std::string_view page_caption) {
  // Finds the tab control that holds a page with this caption. Tabs nested in another tab control
  // count only while their page is showing.
  DialogControl* tabs = FindIn(
      controls,
      [&](const DialogControl& c) {
        if (c.kind != ControlKind::kTabs) return false;
        for (const DialogControl& page : c.children) {
          if (page.caption == page_caption) return true;
        }
        return false;
      },
      true);
  if (tabs == nullptr) return "no tab page " + Quoted(page_caption) + " in " + Quoted(caption);
  if (!tabs->enabled) return Quoted(tabs->id) + " is disabled";
  for (std::size_t i = 0; i < tabs->children.size(); ++i) {
    if (tabs->children[i].caption == page_caption) {
      // Going through SetValue means on_change runs only when the page really changes.
      return SetValue(*tabs, std::to_string(i));
    }
  }
  return {};
}

std::string DialogModel::PressKey(std::string_view key) {
  if (key == "Return" || key == "Escape") {
    const std::string& id = key == "Return" ? default_button : cancel_button;
    DialogControl* button = id.empty() ? nullptr : FindReachable(id, false);
    // Pressing a key this way is a full click, so the callback runs and may refuse to close.
    if (button != nullptr && button->enabled) return Click(*button);
    // Without a usable cancel button Escape still closes the dialog, whereas Return without a
    // usable default button does nothing.
    if (key == "Escape") Close(kDialogCancelled);
    return {};
  }
  if (key != "Up" && key != "Down") return "unknown dialog key " + Quoted(key);
  DialogControl* target = focus.empty() ? nullptr : FindReachable(focus, false);
  // The focused control may have been hidden or disabled since, in which case the first reachable,
  // enabled list takes the key.
  if (target == nullptr || !target->enabled) {
    target = FindIn(
        controls, [](const DialogControl& c) { return c.kind == ControlKind::kList && c.enabled; },
        true);
  }
  if (target != nullptr) Step(*target, key == "Up" ? -1 : 1);
  return {};
}

// Up and Down move a selection to the previous or next entry and step a number by one.
void DialogModel::Step(DialogControl& control, int delta) {
  const std::optional<std::pair<int, int>> range = ValueRange(control);
  // Check boxes and tabs do have a range, but the arrow keys leave them alone.
  if (!range || control.kind == ControlKind::kCheckBox || control.kind == ControlKind::kTabs) {
    return;
  }
  // Up means one row back in a list but one more for a number, so a slider at 5 goes to 6.
  if (control.kind == ControlKind::kSlider || control.kind == ControlKind::kSpinBox) delta = -delta;
  // The keys never clear a list's selection: Up on row 0 stays there, and Down from -1 selects row
  // 0.
  const int lowest = control.kind == ControlKind::kList ? 0 : range->first;
  const int next = control.value + delta;
  // Steps stop at either end instead of wrapping round.
  if (next < lowest || next > range->second) return;
  control.value = next;
  focus = control.id;
  Changed(control);
}

void DialogModel::Changed(DialogControl& control) {
  if (on_change) on_change(*this, control);
}

DialogRecord RecordDialog(const DialogModel& model, bool modal) {
  DialogRecord record{model.caption, modal, {}, model.Result()};
  RecordControls(model.controls, record.controls);
  return record;
}

void CancelDialog(DialogModel& model) {
  // Escape goes first so that the cancel button's own handling gets to run.
  model.Apply({DialogAction::Kind::kKey, {}, "Escape"});
  // This forces the dialog shut if the click was refused or its button closes nothing, and has no
  // effect if it is closed already.
  model.Close(kDialogCancelled);
}

}  // namespace tsumugi

/*
 * Connects the variable grid, the value box and the watch list to the engine's live variables.
 * Attach must come first, since it supplies the arrays; until then drawing and editing do nothing
 * to them. Pointer events become item numbers, Touch changes the variable behind an item, and
 * Redraw then builds the grid's texts afresh from the arrays. The watch entries live in watches_,
 * and the list control is only a copy rebuilt by ShowWatches. Changes made to the list in the
 * window are passed as names to the callback that stores them.
 */
#include "devtools/variable_editor.h"

#include "core/decimal_text.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "settings/developer_settings.h"

namespace tsumugi {
namespace {

constexpr const char* kViewId = "View";
constexpr const char* kPageId = "Page";
constexpr const char* kRefreshId = "refresh";
constexpr const char* kHoverId = "HoverLabel";
constexpr const char* kGridId = "Grid";
constexpr const char* kValueId = "Edit1";
constexpr const char* kEnterId = "Enter";
constexpr const char* kWatchNameId = "WatchEdit";
constexpr const char* kAddId = "AddWatch";
constexpr const char* kWatchListId = "ListView1";
constexpr const char* kDelId = "DelWatch";
constexpr const char* kRealtimeId = "RealTime";

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

VariableEditor::VariableEditor() {
  model_.caption = "変数エディタ";
  model_.width = 1180;
  model_.height = 560;
  DialogControl watch{.id = "WatchGroup", .kind = ControlKind::kGroup, .caption = "Watch"};
  watch.children = {
      {.id = kWatchNameId, .kind = ControlKind::kEdit, .width = 120},
      {.id = kAddId, .kind = ControlKind::kButton, .caption = "Add ->", .same_line = true},
      {.id = kWatchListId,
       .kind = ControlKind::kList,
       .value = -1,
       .columns = {"Name", "Value", "Condition"},
       .width = 260,
       .height = 380},
      {.id = kDelId, .kind = ControlKind::kButton, .caption = "Del"},
      {.id = kRealtimeId, .kind = ControlKind::kCheckBox, .caption = "RealTime Watcher Enable"},
  };
  DialogControl view{.id = kViewId, .kind = ControlKind::kRadioGroup, .caption = "View"};
  // The position of a name becomes the radio group's value, which View casts to VariableView, so
  // the names must stand in the order of the enum.
  view.items.assign(kVariableViewNames.begin(), kVariableViewNames.end());
  model_.controls = {
      view,
      {.id = kPageId,
       .kind = ControlKind::kRadioGroup,
       .caption = "Page",
       .items = {"+0", "+500"},
       .same_line = true},
      // Large, so that the name under the pointer reads at a glance.
      {.id = kHoverId, .kind = ControlKind::kLabel, .same_line = true, .font_points = 18},
      {.id = kGridId, .kind = ControlKind::kCanvas, .width = 840, .height = 425},
      {.id = kValueId,
       .kind = ControlKind::kEdit,
       .enabled = false,
       .width = 120,
       .live_text = true},
      {.id = kEnterId, .kind = ControlKind::kButton, .caption = "Enter", .same_line = true},
      {.id = kRefreshId, .kind = ControlKind::kButton, .caption = "refresh", .same_line = true},
      watch,
  };
  // The handlers look controls up by id and use the result without a test, so each id they name
  // must stay among the controls built above.
  model_.on_change = [this](DialogModel&, DialogControl& control) { Changed(control); };
  model_.on_click = [this](DialogModel&, DialogControl& control) {
    if (control.id == kAddId) {
      AddWatch();
    } else if (control.id == kDelId) {
      RemoveWatch();
    } else if (control.id == kEnterId) {
      StoreTyped();
      Redraw();
    } else if (control.id == kRefreshId) {
      Redraw();
    }
  };
  model_.on_pointer = [this](DialogModel&, DialogControl&, const CanvasPointer& pointer) {
    Pointer(pointer);
  };
}

void VariableEditor::Attach(Variables& vars, VariableLabels labels,
                            std::function<void(const std::vector<std::string>&)> watches_changed) {
  // Only the pointer is kept: the arrays must outlive the editor's use of them, and the grid shows
  // their current values at each Redraw.
  vars_ = &vars;
  labels_ = std::move(labels);
  watches_changed_ = std::move(watches_changed);
}

VariableView VariableEditor::View() const {
  return static_cast<VariableView>(model_.Find(kViewId)->value);
}

int VariableEditor::Page() const { return model_.Find(kPageId)->value; }

void VariableEditor::Redraw() {
  if (vars_ != nullptr) model_.Find(kGridId)->texts = DrawVariableView(View(), Page(), *vars_);
  ShowWatches();
}

void VariableEditor::Tick(std::uint32_t tick_counter) {
  // The watcher refreshes the watch values alone; the grid is not redrawn here and follows at the
  // next Redraw.
  if (!watches_.realtime || vars_ == nullptr || tick_counter % kWatchTickPeriod != 0) return;
  watches_.Refresh(*vars_);
  ShowWatches();
}

void VariableEditor::Pointer(const CanvasPointer& pointer) {
  using Phase = CanvasPointer::Phase;
  if (pointer.phase == Phase::kRelease) {
    held_ = 0;
    return;
  }
  const std::optional<int> item = HitItem(View(), Page(), pointer.x, pointer.y);
  if (pointer.phase == Phase::kPress) {
    // Cleared before the hit test, so a press outside the cells cannot leave an older button held
    // and paint during the next drag.
    held_ = 0;
    if (!item) return;
    held_ = pointer.button == CanvasPointer::Button::kLeft ? 1 : 2;
    selected_ = item;
    Touch(*item);
    return;
  }
  // Movement within one cell ends here, so a drag touches a cell once on entering it. Off the
  // cells the last name stays in the label.
  if (!item || item == hovered_) return;
  hovered_ = item;
  hover_label_ = HoverLabel(View(), *item, labels_);
  model_.Find(kHoverId)->caption = hover_label_;
  // Dragging over a bit view paints the bits it passes.
  if (held_ != 0 && IsBitView(View())) Touch(*item);
}

void VariableEditor::Touch(int item) {
  if (vars_ == nullptr) return;
  const VariableView view = View();
  if (IsBitView(view)) {
    // The bit is set or cleared outright, not toggled, so dragging back over a painted cell leaves
    // it as it is. The left button sets, another clears.
    SetViewBit(*vars_, view, item, held_ == 1);
  } else if (std::int32_t* number = ViewNumber(*vars_, view, item)) {
    // Only a press counts; a drag over numbers changes nothing.
    *number += held_ == 1 ? 1 : -1;
    // The box follows the number just counted: a left press on 41 stores 42 and shows "42". It is
    // enabled only here, so typing needs a number picked first.
    DialogControl& box = *model_.Find(kValueId);
    box.enabled = true;
    box.text = std::to_string(*number);
  }
  Redraw();
}

void VariableEditor::StoreTyped() {
  if (vars_ == nullptr || !selected_) return;
  // The item is looked up again under the current view; a selected bit yields null, and nothing is
  // stored.
  std::int32_t* number = ViewNumber(*vars_, View(), *selected_);
  int typed = 0;
  // Text that is no number leaves the variable as it is.
  if (number != nullptr && ParseDecimal(model_.Find(kValueId)->text, typed) == DecimalStatus::kOk) {
    *number = typed;
  }
}

void VariableEditor::AddWatch() {
  DialogControl& box = *model_.Find(kWatchNameId);
  if (box.text.empty()) return;
  // The name is stored in capitals with an empty value, which stays blank until the watcher's next
  // refresh. A name already listed gets a second row.
  watches_.entries.push_back({UpperAscii(box.text), {}});
  ShowWatches();
  if (watches_changed_) watches_changed_(watches_.Names());
}

void VariableEditor::RemoveWatch() {
  DialogControl& list = *model_.Find(kWatchListId);
  // Row numbers match positions in entries because ShowWatches adds the rows in that order; -1
  // means no row is selected.
  if (list.value < 0 || list.value >= static_cast<int>(watches_.entries.size())) return;
  watches_.entries.erase(watches_.entries.begin() + list.value);
  ShowWatches();
  if (watches_changed_) watches_changed_(watches_.Names());
}

void VariableEditor::ShowWatches() {
  DialogControl& list = *model_.Find(kWatchListId);
  list.rows.clear();
  for (const WatchEntry& entry : watches_.entries)
    list.rows.push_back({entry.name, entry.value, ""});
  // The selection is kept by position. Deleting row 2 of three leaves two rows and drops it;
  // deleting row 0 leaves it on the entry that moved up.
  if (list.value >= static_cast<int>(list.rows.size())) list.value = -1;
  model_.Find(kRealtimeId)->value = watches_.realtime ? 1 : 0;
}

void VariableEditor::Changed(DialogControl& control) {
  if (control.id == kViewId || control.id == kPageId) {
    // Item numbers mean something only within their view: number 12 kept from one view would let
    // the value box write to number 12 of another.
    hovered_.reset();
    selected_.reset();
    model_.Find(kValueId)->enabled = false;
    Redraw();
  } else if (control.id == kValueId) {
    // Stores without a Redraw, so the grid shows the typed number only after Enter, refresh or
    // another redraw.
    StoreTyped();
  } else if (control.id == kRealtimeId) {
    watches_.realtime = control.value != 0;
  }
}

void OpenVariableEditor(TForm1& f) {
  VariableEditor& editor = f.devtools.var_editor;
  // The bits are named by the gallery's picture list and the recollection's catalogue, whose
  // headings and section labels have no script and show their own text.
  VariableLabels labels;
  // A label's index is its bit number, so every entry must be added, in order; skipping one would
  // shift the names of all later bits.
  for (const std::string& name : f.unlocks.pictures) labels.pictures.push_back(SjisToUtf8(name));
  for (const CatalogueLine& line : f.recollection.catalogue.lines) {
    labels.recollection.push_back(SjisToUtf8(line.script.empty() ? line.text : line.script));
  }
  editor.Attach(f.vars, std::move(labels), [&f](const std::vector<std::string>& names) {
    WriteWatchList(f.options.config_dir, f.config.GAME_ID, names);
  });
  editor.Redraw();
  // It opens in the top-left corner, where it covers least of the message window.
  editor.Model().left = 0;
  editor.Model().top = 0;
  f.platform.OpenToolWindow(editor.Model());
}

void LoadWatchList(TForm1& f) {
  WatchList& watches = f.devtools.var_editor.Watches();
  // Replaces the entries without calling the store callback, as they have just been read. The list
  // control shows them at the next ShowWatches, which opening the editor brings about through
  // Redraw.
  watches.entries.clear();
  for (std::string& name : ReadWatchList(f.options.config_dir, f.config.GAME_ID)) {
    watches.entries.push_back({std::move(name), {}});
  }
}

}  // namespace tsumugi

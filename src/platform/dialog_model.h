#pragma once
// A dialog described without widgets, as MenuItem describes menus: a caption, a size hint and
// controls with stable ids, captions and values. The owner fills it in and gives it its
// behaviour through the callbacks; a platform shows it (SdlPlatform with ImGui, HeadlessPlatform
// from scripted `dialog` lines) and turns what the player does into DialogActions, which the
// model applies the same way whichever platform shows it.
//
// Callbacks may change any control's fields, but not add or remove controls while the dialog
// is shown: a platform keeps finding its controls by id.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

enum class ControlKind : std::uint8_t {
  kLabel,          // the caption as text
  kButton,         // clicked
  kEdit,           // one line of `text`
  kMultiLineEdit,  // several lines of `text`
  kList,           // `rows` under `columns`; value is the selected row, -1 for none
  kDropDown,       // one of `items`; value is its index
  kRadioGroup,     // one of `items`; value is its index
  kCheckBox,       // value 0 or 1
  kSlider,         // value in [min, max]
  kSpinBox,        // value in [min, max]
  kGroup,          // a captioned frame around `children`; uncaptioned, one block of them
  kTabs,           // `children` are kGroup pages, one shown at a time; value is its index
  kSwatch,         // a patch of the colour `value` (0xRRGGBB), `width` by `height`
  kImage,          // `image`, scaled to `width` x `height` when they are given
  kCanvas,         // `texts` on `image` (stretched) or a plain ground of `width` x `height`
                   // pixels, taking the pointer
};

// A picture a dialog shows: 24-bit pixels, blue, green, red, top row first.
struct DialogImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr{};  // width * height * 3 bytes; empty shows a blank frame

  bool operator==(const DialogImage&) const = default;
};

// A text a canvas draws with its top-left corner at (x, y), in the canvas's pixels.
struct CanvasText {
  int x = 0;
  int y = 0;
  std::string text;  // UTF-8

  bool operator==(const CanvasText&) const = default;
};

// The pointer over a canvas, in the canvas's pixels: a button pressed, a move (with or
// without a button held) or a release.
struct CanvasPointer {
  enum class Phase : std::uint8_t { kPress, kMove, kRelease };
  enum class Button : std::uint8_t { kLeft, kRight, kMiddle };
  Phase phase = Phase::kMove;
  int x = 0;
  int y = 0;
  Button button = Button::kLeft;  // presses and releases
};

struct DialogControl {
  std::string id;  // "Button1", "Edit1", "ListView1": what scripts and callbacks name
  ControlKind kind = ControlKind::kLabel;
  std::string caption{};  // UTF-8
  std::string text{};     // UTF-8, edits
  int value = 0;
  int min = 0;
  int max = 0;
  std::vector<std::string> items{};               // drop-downs and radio groups
  std::vector<std::string> columns{};             // list headers
  std::vector<int> column_widths{};               // pixels per column; none or 0: shared out
  std::vector<std::vector<std::string>> rows{};   // list cells, row by row
  std::vector<DialogControl> children{};          // groups and tab pages
  DialogImage image{};                            // image controls and canvases
  std::vector<CanvasText> texts{};                // canvases
  std::optional<int> closes_with = std::nullopt;  // a button that closes with this result
  bool enabled = true;
  bool visible = true;
  bool same_line = false;  // right of the previous control instead of below it
  int width = 0;           // pixels; 0: the control's natural width
  int height = 0;          // pixels, lists and multi-line edits; 0: a few rows
  // Lists: a click on a column's header sorts the rows by that column's text, ignoring ASCII
  // case; a second click on it reverses them. The selection stays with its row.
  bool sortable = false;
  int sort_column = -1;  // the column the rows were last sorted by
  bool sort_descending = false;
  // Edits: every change of the text reaches on_change as it is typed, not only the finished
  // edit, for owners that react while the player types.
  bool live_text = false;
  // Multi-line edits: a column of line numbers beside the text; the caret's line and the first
  // line shown, both from 0. The platform tells the caret; the owner sets the first line to
  // scroll there.
  bool line_numbers = false;
  int caret_line = 0;
  int top_line = 0;
  int font_points = 0;  // labels and multi-line edits: the text's size; 0: the dialog's own
};

enum class DialogIcon : std::uint8_t { kNone, kError, kInfo, kQuestion };

// The result of a dialog closed neither by a closing button nor by its owner: Escape without a
// cancel button, the window's close button, a headless run with no more input for it.
inline constexpr int kDialogCancelled = -1;

// What the player did, in the words of the headless input's `dialog` lines: `target` names a
// control by id (or, for clicks, by caption); `argument` is the row ("03", or "#2" for the
// second), the text, the value, the tab page's caption, the key (Return, Escape, Up, Down) or
// the caption of the column header clicked; for the pointer over a canvas it is "X Y" and, for
// presses and releases, the button ("left", "right", "middle"). A caret names a multi-line
// edit's line from 1; a line action's argument is "N TEXT", which replaces line N (N one past
// the last appends) and puts the caret there.
struct DialogAction {
  enum class Kind : std::uint8_t {
    kClick,
    kSelect,
    kDoubleClick,
    kText,
    kSet,
    kTab,
    kKey,
    kSort,
    kPointerPress,
    kPointerMove,
    kPointerRelease,
    kCaret,
    kLine,
  };
  Kind kind = Kind::kClick;
  std::string target{};
  std::string argument{};
};

class DialogModel {
 public:
  using ControlCallback = std::function<void(DialogModel&, DialogControl&)>;

  std::string caption;  // UTF-8
  int width = 0;        // size hint in pixels; 0: fit the controls
  int height = 0;
  DialogIcon icon = DialogIcon::kNone;
  // A yes/no question: the headless input's `answer` lines press its default (yes) or cancel
  // (no) button.
  bool question = false;
  std::vector<DialogControl> controls;
  std::string default_button;  // id of the button Return clicks
  std::string cancel_button;   // id of the button Escape clicks; none: Escape cancels
  std::string problem;         // shown under the controls: why the last click was refused
  std::string focus;           // the focused control: Up and Down act on it, an edit box
                               // named here takes the keys when the dialog opens
  // Tool windows: the top-left corner in pixels from the game screen's corner (below the menu
  // bar), followed as the player moves the window; nothing: centred when it opens.
  std::optional<int> left;
  std::optional<int> top;

  // A value the player changed: a selection, a check, a slider, a tab, committed text.
  ControlCallback on_change;
  // A button clicked or a list row double-clicked. A closing button closes afterwards unless
  // the callback refused or closed the dialog itself.
  ControlCallback on_click;
  std::function<void(DialogModel&, int result)> on_close;
  // The pointer pressed, moved or released over a canvas.
  std::function<void(DialogModel&, DialogControl&, const CanvasPointer&)> on_pointer;

  // Makes a closed model ready to be shown again.
  void Reopen();
  bool IsOpen() const { return !result_; }
  std::optional<int> Result() const { return result_; }
  void Close(int result);
  // From on_click: keeps the dialog open and tells the player why.
  void Refuse(std::string reason);

  // The control with this id, searched through groups and every tab page.
  DialogControl* Find(std::string_view id);
  const DialogControl* Find(std::string_view id) const;

  // Applies a player action; the reason when it cannot apply (no such control, disabled,
  // a value out of range), empty when it did.
  std::string Apply(const DialogAction& action);

 private:
  DialogControl* FindReachable(std::string_view target, bool by_caption);
  std::string Click(DialogControl& control);
  std::string Select(DialogControl& list, std::string_view row);
  std::string Sort(DialogControl& list, std::string_view column);
  std::string SetValue(DialogControl& control, std::string_view value);
  std::string Point(DialogControl& canvas, DialogAction::Kind kind, std::string_view where);
  std::string EditLine(DialogControl& edit, DialogAction::Kind kind, std::string_view argument);
  std::string ChooseTab(std::string_view caption);
  std::string PressKey(std::string_view key);
  void Step(DialogControl& control, int delta);
  void Changed(DialogControl& control);

  std::optional<int> result_;
  bool refused_ = false;
};

// A control as the state dump shows it: `value` is the text of edits, "#RRGGBB" for swatches,
// the size of a picture or a canvas's picture ("160x120") and the number of every other control
// with one (a list's selected row, -1 for none), empty for the rest.
struct ControlRecord {
  std::string id;
  std::string caption;
  std::string value;
  bool enabled = true;
};

struct DialogRecord {
  std::string caption;
  bool modal = true;
  std::vector<ControlRecord> controls;  // groups and tab pages flattened, in order
  std::optional<int> result;            // nothing while still open
};

DialogRecord RecordDialog(const DialogModel& model, bool modal);

// Closes an open dialog as Escape would, and with kDialogCancelled when its cancel button
// refused: for a window closed under it and a headless run with no more input for it.
void CancelDialog(DialogModel& model);

}  // namespace tsumugi

/*
 * Drives the script editor window over the running game. Open reads the running script's file into
 * the text box and notes where the runner stands; the callbacks set up in the constructor then
 * edit the text, search pictures and build placement lines. Save writes the file, adds to the logs
 * and reloads the script, and CloseEditor hands control back to the runner. f_ is set only while
 * the editor is open. The window works in UTF-8, while archive names, the scene record and stored
 * filters are Shift-JIS, so text is converted where the two meet.
 */
#include "devtools/script_editor.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "devtools/edit_log.h"
#include "devtools/edit_log_dialog.h"
#include "devtools/picture_thumbnails.h"
#include "engine/form.h"
#include "graphics/command_fields.h"
#include "graphics/scene.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/user_account.h"
#include "script/developer_folder.h"
#include "script/script_store.h"
#include "settings/developer_settings.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr const char* kMemoId = "Memo1";
constexpr const char* kEmbedId = "Button1";
constexpr const char* kSaveId = "Button2";
constexpr const char* kBackId = "Button3";
constexpr const char* kCloseId = "Button4";
constexpr const char* kLineBoxId = "LineBox";
constexpr const char* kSlotId = "Slot";
// The order is that of PlacementSlot. Boxes and ShowBoxes go by these positions, so a change here
// must be made there as well.
constexpr std::array<const char*, 7> kSlotBoxes = {
    "BgName", "OneName", "LeftName", "RightName", "ThreeLeft", "ThreeCentre", "ThreeRight"};
constexpr const char* kMatchBoxId = "MatchBox";
constexpr const char* kSecondId = "SecondWord";
constexpr const char* kOperatorId = "Operator";
constexpr const char* kSearchId = "Search";
constexpr const char* kTrimStartId = "TrimStart";
constexpr const char* kTrimSizeId = "TrimSize";
constexpr const char* kThumbsId = "Thumbs";
constexpr const char* kPreviewId = "Preview";
constexpr const char* kFilterNameId = "FilterName";
constexpr const char* kStoreFilterId = "StoreFilter";
constexpr const char* kFilterListId = "FilterList";
constexpr const char* kDelFilterId = "DelFilter";
constexpr const char* kFontSizeId = "FontSize";
constexpr const char* kPathId = "ScriptPath";
constexpr const char* kFolderLog = "_EDITLOG.TXT";
constexpr int kCurrentLineRow = 4;  // the line being run shows fifth from the top
constexpr int kLinesBack = 10;

// Takes the radio button's index from 0: index 0 belongs to "Match1" and 7 to "Match8".
std::string MatchId(int i) { return "Match" + std::to_string(i + 1); }

// Gives one piece more than there are line feeds: "a\n" becomes "a" and an empty string, which
// Lines then drops.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// Where each NUL-ended line of the script buffer starts.
std::vector<int> LineStarts(const TForm1& f) {
  std::vector<int> starts;
  const int size = f.script.saved.script_size;
  for (int p = 0; p < size;) {
    // An empty line gets a start of its own. The bytes "ab", NUL, NUL, "c", NUL give the starts 0,
    // 3 and 4, so an index here counts lines just as the text box does.
    starts.push_back(p);
    while (p < size && f.script.script_buffer[static_cast<std::size_t>(p)] != 0) ++p;
    ++p;
  }
  return starts;
}

// The number replaces the script's extension, so "a.txt" yields "a.BK1" to "a.BK5", in that order.
std::vector<std::filesystem::path> BackupsOf(const std::filesystem::path& script) {
  std::vector<std::filesystem::path> backups;
  for (int n = 1; n <= 5; ++n) {
    backups.push_back(std::filesystem::path(script).replace_extension(".BK" + std::to_string(n)));
  }
  return backups;
}

// `_EDITLOG.TXT` is Shift-JIS with CR LF, the newest line first.
bool AddToFolderLog(const std::filesystem::path& log, const std::string& line) {
  std::string text;
  if (const auto old = ReadWholeFile(log)) text.assign(old->begin(), old->end());
  // The conversion is done before anything is written, so a line that Shift-JIS cannot hold leaves
  // the log as it was. The old text is in that encoding already and is added byte for byte.
  const std::optional<std::string> sjis = Utf8ToSjis(line);
  if (!sjis) return false;
  return WriteFileAtomically(log, *sjis + "\r\n" + text);
}

}  // namespace

ScriptEditor::ScriptEditor() {
  model_.caption = "Script Editor";
  model_.width = 1000;
  model_.height = 680;
  // The index of a button is cast to PlacementSlot, so the seven items must stay in the enum's
  // order. The last three have no caption but still count.
  DialogControl slot{.id = kSlotId,
                     .kind = ControlKind::kRadioGroup,
                     .items = {"BG", "１体", "左", "右", "", "", ""}};
  DialogControl script_page{
      .id = "ScriptPage", .kind = ControlKind::kGroup, .caption = "スクリプト"};
  script_page.children = {
      {.id = kMemoId,
       .kind = ControlKind::kMultiLineEdit,
       .height = 340,
       .live_text = true,
       .line_numbers = true},
  };
  DialogControl search_page{.id = "SearchPage", .kind = ControlKind::kGroup, .caption = "絵"};
  DialogControl match{.id = kMatchBoxId, .kind = ControlKind::kRadioGroup};
  for (int i = 0; i < 8; ++i) match.items.push_back(std::to_string(i + 1));
  search_page.children.push_back(match);
  for (int i = 0; i < 8; ++i) {
    // The words stand in two rows of four: i = 0 and i = 4 start a new row.
    search_page.children.push_back(
        {.id = MatchId(i), .kind = ControlKind::kEdit, .same_line = i % 4 != 0, .width = 110});
  }
  const std::vector<DialogControl> rest = {
      {.id = kSecondId, .kind = ControlKind::kEdit, .width = 110},
      {.id = kSearchId, .kind = ControlKind::kButton, .caption = "検索", .same_line = true},
      {.id = kOperatorId,
       .kind = ControlKind::kRadioGroup,
       .items = {"AND", "OR", "NOT"},
       .same_line = true},
      {.id = kTrimStartId,
       .kind = ControlKind::kSpinBox,
       .caption = "トリム開始位置",
       .value = 50,
       .min = 0,
       .max = 300,
       .width = 100},
      {.id = kTrimSizeId,
       .kind = ControlKind::kSpinBox,
       .caption = "トリムサイズ",
       .value = 200,
       .min = 100,
       .max = 600,
       .same_line = true,
       .width = 100},
      {.id = kThumbsId,
       .kind = ControlKind::kCanvas,
       .width = kThumbnailSheetWidth,
       .height = kThumbnailSheetHeight},
  };
  search_page.children.insert(search_page.children.end(), rest.begin(), rest.end());
  // The slots and their boxes, with the preview of what they place beside them.
  DialogControl placement{.id = "Placement", .kind = ControlKind::kGroup};
  placement.children.push_back(slot);
  for (std::size_t i = 0; i < kSlotBoxes.size(); ++i) {
    // The first row holds the background, the single picture and the pair; box 4 starts a second
    // row for the group of three.
    placement.children.push_back({.id = kSlotBoxes[i],
                                  .kind = ControlKind::kEdit,
                                  .same_line = i != 0 && i != 4,
                                  .width = 90});
  }
  search_page.children.push_back(placement);
  search_page.children.push_back({.id = kPreviewId,
                                  .kind = ControlKind::kImage,
                                  .same_line = true,
                                  .width = kPreviewWidth,
                                  .height = kPreviewHeight});
  DialogControl filter_page{.id = "FilterPage", .kind = ControlKind::kGroup, .caption = "設定"};
  filter_page.children = {
      {.id = kFilterNameId, .kind = ControlKind::kEdit, .width = 200},
      {.id = kStoreFilterId, .kind = ControlKind::kButton, .caption = "→", .same_line = true},
      {.id = kFilterListId, .kind = ControlKind::kList, .value = -1, .width = 300, .height = 200},
      {.id = kDelFilterId, .kind = ControlKind::kButton, .caption = "Del"},
      {.id = kFontSizeId,
       .kind = ControlKind::kSpinBox,
       .caption = "Font",
       .value = kDefaultEditFontSize,
       .min = 8,
       .max = 36,
       .width = 100},
      {.id = kPathId, .kind = ControlKind::kEdit, .caption = "DBG_SCRIPT_PATH", .width = 600},
  };
  DialogControl tabs{.id = "PageControl1", .kind = ControlKind::kTabs};
  tabs.children = {script_page, search_page, filter_page};
  // The line a placement builds shows under every page, with the buttons that end the work.
  model_.controls = {
      tabs,
      {.id = kLineBoxId, .kind = ControlKind::kEdit, .width = 420},
      {.id = kEmbedId, .kind = ControlKind::kButton, .caption = "埋め込み", .same_line = true},
      {.id = kSaveId, .kind = ControlKind::kButton, .caption = "保存"},
      {.id = kBackId,
       .kind = ControlKind::kButton,
       .caption = "10行前からスタート",
       .same_line = true},
      {.id = kCloseId, .kind = ControlKind::kButton, .caption = "閉じる", .same_line = true},
  };
  model_.on_change = [this](DialogModel&, DialogControl& control) {
    if (control.id == kMemoId) {
      TextChanged();
    } else if (control.id == kSlotId) {
      SlotChanged();
    } else if (control.id == kMatchBoxId) {
      // Choosing another match word searches at once with it, without the search button.
      Search();
    } else if (control.id == kFontSizeId) {
      model_.Find(kMemoId)->font_points = control.value;
    }
  };
  model_.on_click = [this](DialogModel&, DialogControl& control) {
    const std::string& id = control.id;
    if (id == kEmbedId) {
      Embed();
    } else if (id == kSaveId) {
      Save();
    } else if (id == kBackId) {
      StartTenLinesBack();
    } else if (id == kCloseId) {
      // This is the one way out that stores the settings; saving, going back ten lines and the
      // window's own button pass false.
      CloseEditor(true);
    } else if (id == kSearchId) {
      Search();
    } else if (id == kStoreFilterId) {
      StoreFilter();
    } else if (id == kFilterListId) {
      // A click on a row of the list loads that filter into the search fields.
      LoadFilter();
    } else if (id == kDelFilterId) {
      DeleteFilter();
    }
  };
  model_.on_pointer = [this](DialogModel&, DialogControl&, const CanvasPointer& pointer) {
    Pointer(pointer);
  };
  // The window's own close button leaves the settings as they were.
  model_.on_close = [this](DialogModel&, int) {
    // CloseEditor clears f_ before it closes the window, so a close reported after that does
    // nothing here.
    if (f_ != nullptr) CloseEditor(false);
  };
}

bool ScriptEditor::Open(TForm1& f) {
  // A second call while the editor is open leaves the text and its edits alone.
  if (f_ != nullptr) return true;
  if (f.script.developer_folder.names.empty()) f.script.developer_folder = ScanDeveloperFolder(f);
  const int entry = f.script.developer_script;
  const DeveloperFolder& folder = f.script.developer_folder;
  // developer_script is an index into the folder's lists and may be -1, as it is after CloseEditor
  // has changed the script path.
  if (entry < 0 || entry >= static_cast<int>(folder.paths.size())) {
    f.platform.ShowMessageBox("実行中のスクリプトは開発用フォルダにありません。", "Script Editor",
                              MessageBoxKind::kError);
    return false;
  }
  const auto bytes = ReadWholeFile(folder.paths[static_cast<std::size_t>(entry)]);
  if (!bytes) {
    f.platform.ShowMessageBox(folder.paths[static_cast<std::size_t>(entry)] + " を読めません。",
                              "Script Editor", MessageBoxKind::kError);
    return false;
  }
  // Set only once the file has been read, so the failures above leave the editor closed.
  f_ = &f;
  entry_ = entry;
  const ScriptFileText text = DecodeScriptFile(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  form_ = text.form;
  line_offsets_ = LineStarts(f);
  // Two copies of the resume point: tag_ may be moved while the editor is open, and CloseEditor
  // compares it with opened_at_ to see whether the runner has to jump.
  tag_ = opened_at_ = f.script.saved.read_offset;
  modified_ = false;
  categories_ = 0;
  last_line_ = 0;
  // While this is off TextChanged ignores changes, so filling the box does not count as an edit.
  tracking_ = false;
  SetLines(text.lines);
  tracking_ = true;
  DialogControl& memo = *model_.Find(kMemoId);
  const int current = LineAt(tag_);
  memo.caret_line = current;
  memo.top_line = std::max(0, current - kCurrentLineRow);

  model_.Find(kPathId)->text = f.developer.DBG_SCRIPT_PATH;
  model_.Find(kFontSizeId)->value = f.developer.EDIT_FONTSIZE;
  memo.font_points = f.developer.EDIT_FONTSIZE;
  model_.left = f.developer.WinLeft;
  model_.top = f.developer.WinTop;
  filters_.clear();
  for (const std::string& record : f.developer.DBG_FILTER) {
    // Records that DecodeFilter rejects are skipped.
    if (auto filter = DecodeFilter(SjisToUtf8(record))) filters_.push_back(std::move(*filter));
  }
  ShowFilters();

  // The boxes start from the scene the runner last drew.
  PlacementBoxes boxes;
  boxes.background = SjisToUtf8(f.layers.editor.background);
  const std::string recorded = SjisToUtf8(f.layers.editor.sprites);
  // The empty record is handled apart so that it gives no parts at all; the slot then stays 0, the
  // background.
  const std::vector<std::string> parts =
      recorded.empty() ? std::vector<std::string>{} : SplitFields(recorded, SIZE_MAX);
  int slot = 0;
  if (parts.size() == 1) {
    boxes.one = parts[0];
    slot = static_cast<int>(PlacementSlot::kOne);
  } else if (parts.size() == 2) {
    boxes.two = {parts[0], parts[1]};
    // Two names select the left slot and three the first of its group; names after the third are
    // not shown.
    slot = static_cast<int>(PlacementSlot::kLeft);
  } else if (parts.size() >= 3) {
    boxes.three = {parts[0], parts[1], parts[2]};
    slot = static_cast<int>(PlacementSlot::kThreeLeft);
  }
  ShowBoxes(boxes);
  model_.Find(kSlotId)->value = slot;
  model_.Find(kLineBoxId)->text.clear();
  model_.problem.clear();
  // Needs f_, and comes before the window opens so that the preview is there from the start.
  DrawPreview();
  f.platform.OpenToolWindow(model_);
  return true;
}

void ScriptEditor::Tick() {
  // Set anew on each call while the editor is open; CloseEditor puts the hold back to 0.
  if (f_ != nullptr) f_->script.runner_hold = -1;
}

// The text box counts lines from 0, the callers of these two get them from 1.
int ScriptEditor::TopLine() const { return model_.Find(kMemoId)->top_line + 1; }
int ScriptEditor::CaretLine() const { return model_.Find(kMemoId)->caret_line + 1; }

// The box shows the lines with an empty line after them; the caret there is after the text.
std::vector<std::string> ScriptEditor::Lines() const {
  std::vector<std::string> lines = SplitLines(model_.Find(kMemoId)->text);
  // Only one empty line is dropped, so a script that really ends in an empty line keeps it:
  // "a\n\n" gives "a" and "".
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Ends each line, the last one included, with a line feed, so that Lines gives back the same list.
void ScriptEditor::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  model_.Find(kMemoId)->text = text;
}

int ScriptEditor::LineAt(int offset) const {
  const auto found = std::lower_bound(line_offsets_.begin(), line_offsets_.end(), offset);
  return static_cast<int>(found - line_offsets_.begin());
}

void ScriptEditor::TextChanged() {
  if (!tracking_) return;
  modified_ = true;
  const DialogControl& memo = *model_.Find(kMemoId);
  const std::vector<std::string> lines = Lines();
  last_line_ = memo.caret_line + 1;
  if (memo.caret_line < static_cast<int>(lines.size())) {
    // The bits only add up until the next Open: a text change followed by a command change leaves
    // both set. The caret may stand after the last line, where there is nothing to classify.
    categories_ |= LineCategory(lines[static_cast<std::size_t>(memo.caret_line)]);
  }
}

void ScriptEditor::Embed() {
  const std::string line = model_.Find(kLineBoxId)->text;
  if (line.empty()) return;
  DialogControl& memo = *model_.Find(kMemoId);
  std::vector<std::string> lines = Lines();
  int at = memo.caret_line;
  if (at < static_cast<int>(lines.size())) {
    // The new line goes in before the caret's line, which moves down by one; nothing is replaced
    // here.
    lines.insert(lines.begin() + at, line);
  } else {
    // No line under the caret: the line that drew the last scene takes it, when it was drawn
    // by this very file.
    if (f_->layers.editor.developer_script != entry_) {
      model_.problem = "最後の絵の行はこのスクリプトにありません。";
      return;
    }
    at = LineAt(f_->layers.editor.line_start);
    if (at >= static_cast<int>(lines.size())) {
      model_.problem = "最後の絵の行が見つかりません。";
      return;
    }
    // Unlike the insertion above, this overwrites the old picture line and the number of lines
    // stays the same.
    lines[static_cast<std::size_t>(at)] = line;
  }
  // The change is recorded by hand below, as a picture edit on this line, so TextChanged must stay
  // out of it.
  tracking_ = false;
  SetLines(lines);
  tracking_ = true;
  // Set after the text has been replaced, so that the caret ends on the line just placed.
  memo.caret_line = at;
  categories_ |= kEditPicture;
  last_line_ = at + 1;
  modified_ = true;
  model_.problem.clear();
}

void ScriptEditor::Save() {
  // With nothing changed there is no dialog, no backup and no log entry.
  if (!modified_) {
    CloseEditor(false);
    return;
  }
  TForm1& f = *f_;
  // The dialog keeps a reference to this list, so it has to stay alive until the last use of log.
  const std::vector<std::string> lines = Lines();
  const ScriptFileForm form = form_;
  EditLogDialog log(
      lines, categories_, last_line_, SystemUserName(), [&f] { return f.platform.LocalTime(); },
      [form](const std::vector<std::string>& result) -> std::string {
        // The check encodes the lines with the new history block, so a character in the note that
        // cannot be stored is caught as well. The line number it reports is the one in that
        // finished text.
        ScriptEncodeError error;
        if (EncodeScriptFile(result, form, &error)) return {};
        return std::to_string(error.line) + " 行目に保存できない文字があります。";
      });
  // Cancelling goes back to the editor with the edits kept.
  if (f.platform.RunModalDialog(log.Model()) != 1) return;

  const DeveloperFolder& folder = f.script.developer_folder;
  const std::filesystem::path path = folder.paths[static_cast<std::size_t>(entry_)];
  // The dialog's check has already encoded this same text when the save button was clicked, which
  // is why the result is used without a test.
  const std::string bytes = *EncodeScriptFile(log.Result(), form_);
  const std::string error = ReplaceFileKeepingBackups(path, bytes, BackupsOf(path));
  if (!error.empty()) {
    f.platform.ShowMessageBox("保存できませんでした: " + error, "Script Editor",
                              MessageBoxKind::kError);
    // The editor stays open with modified_ still set, so the save can be tried again.
    return;
  }
  const std::string name = SjisToUtf8(folder.names[static_cast<std::size_t>(entry_)]);
  // The script is already written at this point, so a failure here is only reported and the save
  // goes on.
  if (!AddToFolderLog(std::filesystem::path(folder.root) / kFolderLog,
                      FolderLogLine(name, log.Entry()))) {
    f.platform.ShowMessageBox(std::string(kFolderLog) + " に書けませんでした。", "Script Editor",
                              MessageBoxKind::kError);
  }
  // A copy, because LoadScript is given the form that owns this name.
  const std::string loaded = f.script.saved.loaded_script_name;
  if (LoadScript(f, loaded, kTargetScript)) {
    // Edits above the resume point move it; the runner goes on at a line start.
    line_offsets_ = LineStarts(f);
    const int line = LineAt(tag_);
    // The old offset is looked up among the new line starts. With starts 0, 10 and 25 a tag of 12
    // moves to 25; a tag of 30 lies past them and becomes the script's size.
    tag_ = line < static_cast<int>(line_offsets_.size())
               ? line_offsets_[static_cast<std::size_t>(line)]
               : f.script.saved.script_size;
    opened_at_ = -1;  // the buffer is new: the runner goes to the tag whatever it is
  }
  // If the reload failed, tag_ and opened_at_ are untouched, and closing leaves the runner where
  // it was.
  modified_ = false;
  CloseEditor(false);
}

void ScriptEditor::StartTenLinesBack() {
  const int line = std::max(0, LineAt(tag_) - kLinesBack);
  // False only when the script has no lines; the tag then stays as it is.
  if (line < static_cast<int>(line_offsets_.size())) {
    tag_ = line_offsets_[static_cast<std::size_t>(line)];
  }
  CloseEditor(false);
}

void ScriptEditor::CloseEditor(bool store_settings) {
  if (f_ == nullptr) return;
  TForm1& f = *f_;
  // Cleared before the rest, so callbacks that arrive from here on find the editor closed; the
  // work below uses the local reference.
  f_ = nullptr;
  if (store_settings) {
    f.developer.DBG_FILTER.clear();
    for (const SearchFilter& filter : filters_) {
      // A filter whose text does not fit Shift-JIS is left out of the stored list.
      if (auto sjis = Utf8ToSjis(EncodeFilter(filter))) f.developer.DBG_FILTER.push_back(*sjis);
    }
    f.developer.EDIT_FONTSIZE = model_.Find(kFontSizeId)->value;
    f.developer.WinLeft = model_.left;
    f.developer.WinTop = model_.top;
    const std::string& path = model_.Find(kPathId)->text;
    if (path != f.developer.DBG_SCRIPT_PATH) {
      f.developer.DBG_SCRIPT_PATH = path;
      f.script.developer_folder = ListDeveloperFolder(path);
      // The old index belonged to the list just replaced, so it must not be used with the new one.
      f.script.developer_script = -1;
    }
    WriteDeveloperSettings(f.options.config_dir, f.developer);
  }
  // If the tag has not moved, the page stays and the runner goes on from its own position.
  // Otherwise the page is cleared and reading starts again at the tag.
  if (tag_ != opened_at_) {
    ClearPage(f);
    f.script.saved.fetch = true;
    f.script.saved.read_offset = tag_;
  }
  f.script.runner_hold = 0;
  f.platform.CloseToolWindow(model_);
}

void ScriptEditor::Search() {
  // The callbacks can arrive while the editor is closed, when there are no archives to search.
  if (f_ == nullptr) return;
  const int box = model_.Find(kMatchBoxId)->value;
  std::string word = model_.Find(MatchId(box))->text;
  std::optional<TrimWindow> trim;
  // A leading "#" asks for trimmed thumbnails and is not part of the word: "#abc" searches for
  // "abc" and cuts each picture with the two spin boxes.
  if (word.starts_with('#')) {
    word.erase(0, 1);
    trim = TrimWindow{model_.Find(kTrimStartId)->value, model_.Find(kTrimSizeId)->value};
  }
  std::vector<std::string> names;
  // Names are matched in UTF-8 like the typed words. Those of gjp come before those of gra, and
  // since the search stops after 61 hits this order decides which are shown.
  for (const std::string& name : f_->archives.gjp.names) names.push_back(SjisToUtf8(name));
  for (const ArchiveIndex& index : f_->archives.gra) {
    for (const std::string& name : index.names) names.push_back(SjisToUtf8(name));
  }
  results_ = SearchNames(names, word, model_.Find(kSecondId)->text,
                         static_cast<MatchOperator>(model_.Find(kOperatorId)->value));
  grid_ = GridFor(results_.size());
  // The cells now stand for other names, so an old highlight would mark the wrong one.
  hovered_cell_.reset();
  std::vector<std::string> sjis;
  // A name that cannot be converted back becomes an empty string instead of being left out, so the
  // later thumbnails stay level with results_.
  for (const std::string& name : results_) sjis.push_back(Utf8ToSjis(name).value_or(""));
  model_.Find(kThumbsId)->image =
      DrawThumbnailSheet(f_->archives, sjis, grid_, f_->config.TACHI_TYPE == 1, trim);
  ShowResults();
}

// The scene of the editor's record, built in the scene's own buffers and sprite slots, which
// are given back afterwards so that the game shows and saves what it did.
void ScriptEditor::DrawPreview() {
  TForm1& f = *f_;
  // Full copies, taken after the caller has changed the editor's record; the record therefore
  // keeps its new value when the layers are put back.
  Layers layers = f.layers;
  Picture background = f.screens.background;
  Picture scene = f.screens.scene;
  LoadBackground(f, f.layers.editor.background, f.screens.background);
  ParseSpriteState(f, f.layers.editor.sprites);
  ComposeScene(f);
  // Has to be taken before the buffers are given back, because it reads the scene just composed.
  model_.Find(kPreviewId)->image = PreviewImage(f.screens.scene);
  f.layers = std::move(layers);
  f.screens.background = std::move(background);
  f.screens.scene = std::move(scene);
}

void ScriptEditor::ShowResults() {
  std::vector<CanvasText> texts;
  const std::size_t shown = std::min(results_.size(), kMaxSearchResults);
  for (std::size_t i = 0; i < shown; ++i) {
    const int cell = static_cast<int>(i);
    // The same cell arithmetic as in DrawThumbnailSheet, so that each name lies on its own
    // picture, two pixels in from the corner. If no cell is hovered, the comparison below is false
    // for each of them.
    const int x = grid_.cell_width * (cell % grid_.columns);
    const int y = grid_.cell_height * (cell / grid_.columns);
    texts.push_back({x + 2, y + 2, (hovered_cell_ == cell ? "▶" : "") + results_[i]});
  }
  model_.Find(kThumbsId)->texts = std::move(texts);
}

void ScriptEditor::Pointer(const CanvasPointer& pointer) {
  const std::optional<int> cell = GridCell(grid_, pointer.x, pointer.y, results_.size());
  if (pointer.phase == CanvasPointer::Phase::kMove) {
    // The captions are rebuilt only when the pointer enters another cell, not on each movement
    // inside one.
    if (cell != hovered_cell_) {
      hovered_cell_ = cell;
      ShowResults();
    }
    return;
  }
  // The other buttons show the picture alone while they are held.
  if (pointer.phase == CanvasPointer::Phase::kRelease) {
    // Handled before the test for a cell, so letting go outside the thumbnails also brings the
    // scene's preview back.
    if (pointer.button != CanvasPointer::Button::kLeft) DrawPreview();
    return;
  }
  if (!cell) return;
  // GridCell returns an index below the number of results, and below 60, so this access stays
  // inside the list.
  const std::string& name = results_[static_cast<std::size_t>(*cell)];
  const std::string sjis = Utf8ToSjis(name).value_or("");
  if (pointer.button != CanvasPointer::Button::kLeft) {
    Picture picture;
    if (LoadPicture(f_->archives, sjis, picture)) {
      model_.Find(kPreviewId)->image = PreviewImage(picture);
    }
    return;
  }
  // A left press puts the name into the chosen slot and leaves the other boxes as they are, so a
  // pair is built by two presses with the slot changed in between.
  PlacementBoxes boxes = Boxes();
  const auto slot = static_cast<PlacementSlot>(model_.Find(kSlotId)->value);
  Place(boxes, slot, name);
  ShowBoxes(boxes);
  model_.Find(kLineBoxId)->text = PlacementLine(boxes, slot);
  LayerEditorRecord& record = f_->layers.editor;
  if (slot == PlacementSlot::kBg) {
    // Only the part that belongs to the slot is replaced: a new background keeps the recorded
    // sprites, and new sprites keep the background. The next Open also fills its boxes from this
    // record.
    record.background = sjis;
  } else {
    record.sprites = Utf8ToSjis(SpriteArgument(boxes, slot)).value_or("");
  }
  DrawPreview();
}

// Rebuilds the line from the names already in the boxes; the record and the preview wait for the
// next press on a thumbnail.
void ScriptEditor::SlotChanged() {
  model_.Find(kLineBoxId)->text =
      PlacementLine(Boxes(), static_cast<PlacementSlot>(model_.Find(kSlotId)->value));
}

// Reads the boxes by their position in kSlotBoxes: 2 and 3 are the pair, 4 to 6 the group of
// three.
PlacementBoxes ScriptEditor::Boxes() const {
  const auto box = [this](std::size_t i) { return model_.Find(kSlotBoxes[i])->text; };
  return {box(0), box(1), {box(2), box(3)}, {box(4), box(5), box(6)}};
}

void ScriptEditor::ShowBoxes(const PlacementBoxes& b) {
  const std::array<const std::string*, 7> values = {
      &b.background, &b.one, &b.two[0], &b.two[1], &b.three[0], &b.three[1], &b.three[2]};
  for (std::size_t i = 0; i < values.size(); ++i) model_.Find(kSlotBoxes[i])->text = *values[i];
}

void ScriptEditor::StoreFilter() {
  SearchFilter filter;
  filter.name = model_.Find(kFilterNameId)->text;
  // The name is what tells filters apart, so one without a name is not stored.
  if (filter.name.empty()) return;
  for (int i = 0; i < 8; ++i)
    filter.words[static_cast<std::size_t>(i)] = model_.Find(MatchId(i))->text;
  filter.second = model_.Find(kSecondId)->text;
  filter.op = model_.Find(kOperatorId)->value;
  filter.trim_start = model_.Find(kTrimStartId)->value;
  filter.trim_size = model_.Find(kTrimSizeId)->value;
  const auto same = std::find_if(filters_.begin(), filters_.end(),
                                 [&](const SearchFilter& f) { return f.name == filter.name; });
  // A known name overwrites its filter in place, so names are not doubled and the order of the
  // list stays. The settings themselves change only when the close button stores them.
  if (same != filters_.end()) {
    *same = filter;
  } else {
    filters_.push_back(filter);
  }
  ShowFilters();
}

void ScriptEditor::LoadFilter() {
  const int row = model_.Find(kFilterListId)->value;
  // The list has -1 when no row is chosen.
  if (row < 0 || row >= static_cast<int>(filters_.size())) return;
  const SearchFilter& filter = filters_[static_cast<std::size_t>(row)];
  // The words come back with a leading "#" if they had one. Only the fields are filled; no search
  // is started here.
  for (int i = 0; i < 8; ++i)
    model_.Find(MatchId(i))->text = filter.words[static_cast<std::size_t>(i)];
  model_.Find(kFilterNameId)->text = filter.name;
  model_.Find(kSecondId)->text = filter.second;
  model_.Find(kOperatorId)->value = filter.op;
  model_.Find(kTrimStartId)->value = filter.trim_start;
  model_.Find(kTrimSizeId)->value = filter.trim_size;
}

void ScriptEditor::DeleteFilter() {
  const int row = model_.Find(kFilterListId)->value;
  if (row < 0 || row >= static_cast<int>(filters_.size())) return;
  // Works because row n of the list shows filters_[n]; ShowFilters must follow to keep it so.
  filters_.erase(filters_.begin() + row);
  ShowFilters();
}

void ScriptEditor::ShowFilters() {
  DialogControl& list = *model_.Find(kFilterListId);
  list.rows.clear();
  for (const SearchFilter& filter : filters_) list.rows.push_back({filter.name});
  // Rows may have moved or gone, so the selection is dropped; a second delete needs a new choice.
  list.value = -1;
}

void OpenScriptEditor(TForm1& f) {
  if (f.developer.DBG_EDIT_ENA == 0) return;
  // The result is not needed, since Open shows its own messages when it fails.
  f.devtools.editor.Open(f);
}

}  // namespace tsumugi

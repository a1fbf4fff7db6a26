#pragma once
// The script editor: the running script's file in a numbered text box at the line being run,
// a picture search whose results place `@bg` and `@spr` lines, saving through the edit log with
// backups, and restarting the runner from the saved script or ten lines back. A tool window
// over the game; the runner waits while it is open.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devtools/picture_search.h"
#include "platform/dialog_model.h"
#include "script/script_file.h"

namespace tsumugi {

class TForm1;

class ScriptEditor {
 public:
  ScriptEditor();
  ScriptEditor(const ScriptEditor&) = delete;  // the dialog's callbacks point here
  ScriptEditor& operator=(const ScriptEditor&) = delete;

  // Opens on the running script's file of the developer folder; false (after telling the
  // developer why) when it has none.
  bool Open(TForm1& f);
  // Keeps the runner waiting while the window is open.
  void Tick();

  DialogModel& Model() { return model_; }
  const DialogModel& Model() const { return model_; }
  bool IsShown() const { return f_ != nullptr; }
  int TopLine() const;    // from 1
  int CaretLine() const;  // from 1
  bool Modified() const { return modified_; }
  int Categories() const { return categories_; }
  int LastEditedLine() const { return last_line_; }

 private:
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  // The first line whose start in the script buffer is at or after `offset`.
  int LineAt(int offset) const;
  void TextChanged();
  void Embed();
  void Save();
  void StartTenLinesBack();
  void CloseEditor(bool store_settings);
  void Search();
  void ShowResults();
  void DrawPreview();
  void Pointer(const CanvasPointer& pointer);
  void SlotChanged();
  void StoreFilter();
  void LoadFilter();
  void DeleteFilter();
  void ShowFilters();
  PlacementBoxes Boxes() const;
  void ShowBoxes(const PlacementBoxes& boxes);

  DialogModel model_;
  TForm1* f_ = nullptr;
  int entry_ = -1;  // the developer folder's file being edited
  ScriptFileForm form_;
  std::vector<int> line_offsets_;  // where each line of the file starts in the script buffer
  int tag_ = 0;                    // where the runner goes on once the editor closes
  int opened_at_ = 0;
  bool modified_ = false;
  bool tracking_ = true;
  int categories_ = 0;
  int last_line_ = 0;  // from 1; 0 for none
  std::vector<std::string> results_;
  ThumbnailGrid grid_;
  std::optional<int> hovered_cell_;
  std::vector<SearchFilter> filters_;
};

// Opens the editor from the developer menu when editing is enabled.
void OpenScriptEditor(TForm1& f);

}  // namespace tsumugi

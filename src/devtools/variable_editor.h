#pragma once
// The variable editor "変数エディタ": one view of the flags and variables as a grid that the
// mouse sets, clears, counts and paints, an edit box for the selected number, and the watch
// list. A tool window beside the running game.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devtools/variable_views.h"
#include "devtools/watch_list.h"
#include "platform/dialog_model.h"

namespace tsumugi {

class TForm1;

class VariableEditor {
 public:
  VariableEditor();
  VariableEditor(const VariableEditor&) = delete;  // the dialog's callbacks point here
  VariableEditor& operator=(const VariableEditor&) = delete;

  // The arrays the editor shows and changes, and the names of the picture and recollection
  // bits; `watches_changed` stores the watch list's names.
  void Attach(Variables& vars, VariableLabels labels,
              std::function<void(const std::vector<std::string>&)> watches_changed);
  // Draws the view of now and the watch list.
  void Redraw();
  // The watcher's timer: refreshes the values on every 16th tick while it is on.
  void Tick(std::uint32_t tick_counter);

  DialogModel& Model() { return model_; }
  const DialogModel& Model() const { return model_; }
  VariableView View() const;
  int Page() const;
  const std::string& HoverText() const { return hover_label_; }
  WatchList& Watches() { return watches_; }
  const WatchList& Watches() const { return watches_; }

 private:
  void Pointer(const CanvasPointer& pointer);
  // Sets or clears a bit, or counts a number up or down, by the held button.
  void Touch(int item);
  void StoreTyped();
  void AddWatch();
  void RemoveWatch();
  void ShowWatches();
  void Changed(DialogControl& control);

  DialogModel model_;
  Variables* vars_ = nullptr;
  VariableLabels labels_;
  std::function<void(const std::vector<std::string>&)> watches_changed_;
  WatchList watches_;
  std::optional<int> selected_;
  std::optional<int> hovered_;
  int held_ = 0;  // 0 none, 1 the left button, 2 another
  std::string hover_label_;
};

// Shows the editor beside the game, bound to the engine's arrays and the watch list's file.
void OpenVariableEditor(TForm1& f);
// Reads the watch list stored for this game.
void LoadWatchList(TForm1& f);

}  // namespace tsumugi

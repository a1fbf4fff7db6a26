#pragma once
// The folder chooser as a dialog model over a FolderBrowser: the path in "Edit1" (Enter goes
// there), the subfolders in "ListView1" (choosing one, or "..", moves), "Button1" (OK) chooses
// the folder shown or the typed path, "Button2" cancels.

#include <optional>
#include <string>

#include "platform/dialog_model.h"
#include "platform/folder_browser.h"

namespace tsumugi {

class FolderChooser {
 public:
  explicit FolderChooser(const std::string& start_dir_utf8);
  // The model's callbacks point at this object.
  FolderChooser(const FolderChooser&) = delete;
  FolderChooser& operator=(const FolderChooser&) = delete;

  DialogModel& Model() { return model_; }
  // Once the dialog has closed: the folder chosen, nothing when it was cancelled.
  std::optional<std::string> Chosen() const;

 private:
  void Show();  // the browser's folder, subfolders and problem into the controls
  void Moved(DialogControl& control);
  void Clicked(DialogControl& control);

  FolderBrowser browser_;
  DialogModel model_;
};

}  // namespace tsumugi

/*
 * Joins a FolderBrowser to a dialog model: the browser holds the position and the controls only
 * show it. A change in a control goes to Moved, which moves the browser and has Show rebuild the
 * controls from it. OK goes to Clicked, which settles a path still being typed before it closes
 * with kChosen, the result Chosen() looks for.
 */
#include "platform/folder_chooser.h"

namespace tsumugi {
namespace {

constexpr int kChosen = 1;
constexpr const char* kUp = "..";

}  // namespace

FolderChooser::FolderChooser(const std::string& start_dir_utf8) : browser_(start_dir_utf8) {
  model_.caption = "フォルダーの選択";
  model_.width = 520;
  model_.height = 400;
  model_.controls = {
      {.id = "Edit1", .kind = ControlKind::kEdit},
      {.id = "ListView1",
       .kind = ControlKind::kList,
       .value = -1,
       .columns = {"フォルダー"},
       .height = 280},
      {.id = "Button1", .kind = ControlKind::kButton, .caption = "OK"},
      {.id = "Button2",
       .kind = ControlKind::kButton,
       .caption = "キャンセル",
       .closes_with = kDialogCancelled,
       .same_line = true},
  };
  model_.default_button = "Button1";
  model_.cancel_button = "Button2";
  model_.on_change = [this](DialogModel&, DialogControl& control) { Moved(control); };
  model_.on_click = [this](DialogModel&, DialogControl& control) { Clicked(control); };
  Show();
}

std::optional<std::string> FolderChooser::Chosen() const {
  if (model_.Result() != kChosen) return std::nullopt;
  return browser_.Current().string();
}

void FolderChooser::Show() {
  model_.Find("Edit1")->text = browser_.Current().string();
  DialogControl& list = *model_.Find("ListView1");
  list.rows.clear();
  // The root gets no ".." row. Moved goes by a row's text and not its index, so the shift this row
  // causes does not matter.
  if (browser_.Current().has_relative_path()) list.rows.push_back({kUp});
  for (const std::string& name : browser_.Subfolders()) list.rows.push_back({name});
  // The old index would point into the rows of the folder just left.
  list.value = -1;
  model_.problem = browser_.Problem();
}

void FolderChooser::Moved(DialogControl& control) {
  if (control.id == "Edit1") {
    browser_.GoTo(control.text);
  } else if (control.id == "ListView1" && control.value >= 0) {
    const std::string& name = control.rows[static_cast<std::size_t>(control.value)][0];
    // No subfolder can be mistaken for this row, since the browser leaves out names that begin
    // with a dot.
    if (name == kUp) {
      browser_.Up();
    } else {
      browser_.Enter(name);
    }
  } else {
    return;
  }
  // Copied, because Show overwrites the edit's text with the current folder.
  const std::string typed = model_.Find("Edit1")->text;
  Show();
  // A typed path that leads nowhere stays for the player to correct.
  if (!browser_.Problem().empty() && control.id == "Edit1") model_.Find("Edit1")->text = typed;
}

void FolderChooser::Clicked(DialogControl& control) {
  if (control.id != "Button1") return;
  // OK takes the typed path when it was edited without Enter.
  const std::string& typed = model_.Find("Edit1")->text;
  if (typed != browser_.Current().string() && !browser_.GoTo(typed)) {
    model_.Refuse(browser_.Problem());
    return;
  }
  model_.Close(kChosen);
}

}  // namespace tsumugi

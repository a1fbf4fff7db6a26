#pragma once
// The modal dialogs of the window, drawn with ImGui over the frozen game screen: the message
// box and the folder chooser. Each Draw call is one frame, between NewFrame and Render.

#include <optional>
#include <string>

#include "platform/folder_browser.h"
#include "platform/platform.h"

namespace tsumugi {

struct MessageBoxView {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8, the title
  MessageBoxKind kind = MessageBoxKind::kInfo;
};

// The answer once a button, Enter (the first button) or Esc (Cancel/No) was pressed.
std::optional<MessageBoxResult> DrawMessageBox(const MessageBoxView& box);

struct FolderChooserState {
  explicit FolderChooserState(const std::string& start_dir_utf8)
      : browser(start_dir_utf8), path_field(browser.Current().string()) {}
  FolderBrowser browser;
  std::string path_field;  // follows the browser, and may be edited by the player
};

// true once OK chose browser.Current(), false on Cancel or Esc; nothing while still open.
std::optional<bool> DrawFolderChooser(FolderChooserState& state);

}  // namespace tsumugi

#pragma once
// The modal dialogs of the window, drawn with ImGui over the frozen game screen: the message
// box and the folder chooser. Each Draw call is one frame, between NewFrame and Render.

#include <optional>
#include <string>

#include "platform/folder_browser.h"
#include "platform/platform.h"

namespace tsumugi {

// Enter and Esc as seen in the window's events since the last frame. ImGui's own key state
// misses a press and release that fall between two frames, so dialogs read these instead.
struct DialogKeys {
  bool accept = false;  // Enter
  bool cancel = false;  // Esc
};

struct MessageBoxView {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8, the title
  MessageBoxKind kind = MessageBoxKind::kInfo;
};

// The answer once a button, Enter (the first button) or Esc (Cancel/No) was pressed.
std::optional<MessageBoxResult> DrawMessageBox(const MessageBoxView& box, const DialogKeys& keys);

struct FolderChooserState {
  explicit FolderChooserState(const std::string& start_dir_utf8)
      : browser(start_dir_utf8), path_field(browser.Current().string()) {}
  FolderBrowser browser;
  std::string path_field;  // follows the browser, and may be edited by the player
};

// true once OK chose browser.Current(), false on Cancel or Esc; nothing while still open.
// Enter goes to a typed path, or chooses the folder shown when nothing was typed.
std::optional<bool> DrawFolderChooser(FolderChooserState& state, const DialogKeys& keys);

}  // namespace tsumugi

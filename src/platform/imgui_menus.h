#pragma once
// Draws the engine's menu model with ImGui: the entries of the menu bar, a popup menu or the
// full-screen strip. Called between ImGui's NewFrame and Render only.

#include <optional>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_fit.h"

namespace tsumugi {

struct MenuOutcome {
  std::optional<int> chosen;  // command of the entry clicked in this frame
  bool submenu_open = false;  // a drop-down is open, so the pointer belongs to the menus
};

// The entries of an open menu or menu bar: hidden ones skipped, disabled ones greyed, empty
// captions as separators, entries with items as submenus.
// `close` shuts the drop-downs that are open.
void DrawMenuItems(const std::vector<MenuItem>& items, MenuOutcome& outcome, bool close = false);

// The menu bar along the window's top; returns its height (0 when ImGui did not draw it).
float DrawMainMenuBar(const std::vector<MenuItem>& bar, MenuOutcome& outcome, bool close);

// The strip's height in window coordinates.
float ButtonStripHeight();
// A row of buttons across the top of the game screen at `area` (window coordinates).
void DrawButtonStrip(const std::vector<MenuItem>& buttons, const ScreenRect& area,
                     MenuOutcome& outcome);

}  // namespace tsumugi

#pragma once
// The one way into the settings: the menus, the C key and `@config` open the game's own config
// screen, or the settings dialog when the game has no config screen or the player prefers it.

namespace tsumugi {

class TForm1;

void OpenSettings(TForm1& f);

// Shows the settings dialog modally, then applies what changed.
void RunSettingsDialog(TForm1& f);

// Whether the game brings the two pictures of a config screen.
bool HasConfigScreen(const TForm1& f);

}  // namespace tsumugi

#pragma once
// Start-up of the engine object and the start of the game on the first frame-loop pass.

#include <string>

namespace tsumugi {

class TForm1;

struct StartupResult {
  bool ok = true;
  std::string error;  // UTF-8, shown in the error box when start-up stopped
};

// Reads the game data, the layout and the settings and prepares everything for the first
// pass. Stops at the first error that leaves the engine unable to run.
StartupResult FormCreate(TForm1& f);

// The start request of the first pass: loads and starts the script `main`.
void StartGame(TForm1& f);

// The developer aid: a dropped ".S" file restarts the game at that script.
void LoadDroppedScript(TForm1& f, const std::string& path_utf8);

}  // namespace tsumugi

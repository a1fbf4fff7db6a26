#pragma once
// Saving and loading a slot, quick save, and the comment of a slot. Every slot file is built
// whole in memory and replaced atomically; a load reads and checks the whole file before it
// changes anything.

#include <filesystem>
#include <string_view>

#include "save/save_paths.h"
#include "save/slot_header.h"

namespace tsumugi {

class TForm1;

// Writes the slot with `comment` (UTF-8, cut to 30 bytes of Shift-JIS) in the same write, then
// the persistent data. A failed write keeps the old file and says why in an error box; the
// banner "セーブしました" follows a successful one unless `quiet` (the save/load dialog).
bool SaveGame(TForm1& f, int slot, bool quiet, std::string_view comment);

// Restores the game from the slot. A missing file does nothing; a file that fails its checks
// changes nothing and is reported in an error box. The runner is enabled after a load.
bool LoadGame(TForm1& f, int slot, bool quiet);

// Replaces the comment of an existing slot file (atomically, the rest kept as it is).
bool WriteSlotComment(TForm1& f, int slot, std::string_view comment);

// Slot 99 with the comment "Quick Save".
bool QuickSave(TForm1& f);
bool QuickLoad(TForm1& f);

}  // namespace tsumugi

#pragma once
// Where the slot files, save0.dat and kaiso.dat live: the game folder when it is writable,
// else a folder of the game's own under the user's data folder.

#include <filesystem>
#include <string_view>

namespace tsumugi {

class TForm1;

inline constexpr int kFirstSlot = 1;
inline constexpr int kQuickSaveSlot = 99;

// `data_dir` stands for $XDG_DATA_HOME/tsumugi when not empty; `game_id` is Shift-JIS.
std::filesystem::path ChooseSaveFolder(const std::filesystem::path& game_dir,
                                       const std::filesystem::path& data_dir,
                                       std::string_view game_id);

// save/saveNN.dat
std::filesystem::path SlotFilePath(const TForm1& f, int slot);
std::filesystem::path PersistentFilePath(const TForm1& f);    // save0.dat
std::filesystem::path RecollectionFilePath(const TForm1& f);  // kaiso.dat

// Removes the temporary files that writes of ours interrupted by a crash left behind.
void RemoveStaleSaveTemporaries(const TForm1& f);

}  // namespace tsumugi

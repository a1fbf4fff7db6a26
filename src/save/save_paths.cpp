/*
 * Picks the folder the save files go to and builds their paths below it. The path functions and
 * the clean-up work from f.saves.folder, so that must be set before they are called. Slot files
 * sit one level deeper than the other two, in a subfolder.
 */
#include "save/save_paths.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <system_error>

#include "engine/form.h"
#include "platform/files.h"
#include "settings/registry_store.h"

namespace tsumugi {
namespace {

constexpr const char* kSlotFolder = "save";
constexpr const char* kPersistentFile = "save0.dat";
constexpr const char* kRecollectionFile = "kaiso.dat";

// Accepts exactly "save", two digits and ".dat", as in save07.dat: 4 + 2 + 4 = 10 characters. The
// size test comes first, so the substr and index positions after it exist.
bool IsSlotFileName(std::string_view name) {
  return name.size() == 10 && name.substr(0, 4) == "save" && name.substr(6) == ".dat" &&
         std::isdigit(static_cast<unsigned char>(name[4])) &&
         std::isdigit(static_cast<unsigned char>(name[5]));
}

}  // namespace

std::filesystem::path ChooseSaveFolder(const std::filesystem::path& game_dir,
                                       const std::filesystem::path& data_dir,
                                       std::string_view game_id) {
  if (IsFolderWritable(game_dir)) return game_dir;
  std::string component = SafeComponent(game_id);
  // With an empty component the files would land directly in the data folder, outside any folder
  // of the game's own.
  if (component.empty()) component = "default";
  return (data_dir.empty() ? UserDataDir() : data_dir) / component;
}

std::filesystem::path SlotFilePath(const TForm1& f, int slot) {
  char name[16];
  std::snprintf(name, sizeof name, "save%02d.dat", slot);
  return f.saves.folder / kSlotFolder / name;
}

std::filesystem::path PersistentFilePath(const TForm1& f) {
  return f.saves.folder / kPersistentFile;
}

std::filesystem::path RecollectionFilePath(const TForm1& f) {
  return f.saves.folder / kRecollectionFile;
}

void RemoveStaleSaveTemporaries(const TForm1& f) {
  RemoveStaleTemporaries(f.saves.folder, [](std::string_view target) {
    return target == kPersistentFile || target == kRecollectionFile;
  });
  RemoveStaleTemporaries(f.saves.folder / kSlotFolder, IsSlotFileName);
}

}  // namespace tsumugi

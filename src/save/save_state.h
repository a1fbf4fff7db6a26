#pragma once
// What the save area keeps while the engine runs: where its files go, decided once at start-up,
// and the recollection slots' file, carried whole until the recollection screen reads it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tsumugi {

inline constexpr std::size_t kRecollectionFileSize = 2640;  // 10 x 50 integers, 10 names of 64

struct SaveState {
  std::filesystem::path folder;  // save0.dat and kaiso.dat; the slot files in folder / "save"
  std::array<std::uint8_t, kRecollectionFileSize> recollection_file{};
  // False when kaiso.dat is there but could not be read: it is then left alone.
  bool recollection_loaded = false;
  // Start-up read the persistent data; from then on every shut-down writes it back.
  bool persistent_loaded = false;
  int dialog_row = 0;  // the save/load dialog's row selected last, kept while the program runs
};

}  // namespace tsumugi

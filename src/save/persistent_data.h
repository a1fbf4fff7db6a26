#pragma once
// The player's data that outlives a playthrough: save0.dat (scene flags, picture-seen bits,
// the picture-change counter, recollection bits, read marks and a checksum), the recollection
// slots' kaiso.dat and the setting variables G0..G9 as GV00..GV09 in the settings store. All
// three are written together; merging ORs the bits, so a flag set once stays set.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "script/variables.h"

namespace tsumugi {

class TForm1;

inline constexpr std::size_t kPersistentFileSize = 11140;

struct PersistentBits {
  BitArray<1024> scene_flags;  // E000..E999
  BitArray<4000> picture_seen;
  std::uint32_t picture_changes = 0;
  BitArray<2000> recollection;
  BitArray<80001> read_marks;

  bool operator==(const PersistentBits&) const = default;
};

// The table-driven CRC-32 of the reflected polynomial 0xEDB88320 from the seed 0xFFFFFFFF and
// without the final inversion: the usual CRC-32 of the bytes XOR 0xFFFFFFFF.
std::uint32_t PersistentChecksum(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> EncodePersistentData(const PersistentBits& bits);
// Whether a file has the size of save0.dat and its stored checksum matches its bytes.
bool PersistentFileIsWhole(std::span<const std::uint8_t> file);
// The blocks of a file of the right size, whatever its checksum says (for the tool).
PersistentBits ReadPersistentBits(std::span<const std::uint8_t> file);
// Nothing when the size or the checksum is wrong: such a file counts as empty.
std::optional<PersistentBits> DecodePersistentData(std::span<const std::uint8_t> file);

// ORs what the file holds into memory. With `take_counter` the counter becomes the merged one
// (start-up); otherwise memory's counter stays and is what the file gets.
void MergePersistentBits(PersistentBits& memory, const PersistentBits& file, bool take_counter);

PersistentBits PersistentBitsOf(const TForm1& f);
void SetPersistentBits(TForm1& f, const PersistentBits& bits);

// Merges save0.dat into memory and writes it back, then GV00..GV09 and kaiso.dat, each
// atomically. Returns the first failure's reason, empty when all was written.
std::string WritePersistentData(TForm1& f, bool take_counter);

// Start-up: decides where the save files go, removes what interrupted writes left, creates a
// missing kaiso.dat zero-filled and reads it, and reads the persistent data (taking its
// counter). From then on ShutDownPersistentData writes it back.
std::string StartPersistentData(TForm1& f);
void ShutDownPersistentData(TForm1& f);

}  // namespace tsumugi

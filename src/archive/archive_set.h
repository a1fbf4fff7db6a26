#pragma once
// Every archive a game folder can hold, with the start-up order and fall-back rules.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_index.h"

namespace tsumugi {

// From `_config`: how many archives of each kind belong to the game. They only decide whether
// a missing archive is looked for in the secondary data directory.
struct ArchiveCounts {
  int gra = 0;
  int gjp = 0;
  int wav = 0;
  int ogg = 0;
  int se = 0;
  int anim = 0;
};

struct ArchiveSet {
  ArchiveIndex data;                // kv_data.kvl
  ArchiveIndex data2;               // kv_data2.kvl
  std::array<ArchiveIndex, 3> gra;  // kv_gra.kvl, kv_gra2.kvl, kv_gra3.kvl
  ArchiveIndex gjp;
  std::array<ArchiveIndex, 5> wav;  // kv_wav1..5
  std::array<ArchiveIndex, 3> se;   // kv_se0..2
  std::array<ArchiveIndex, 3> ogg;  // kv_ogg1..3
  ArchiveIndex bgm;
  std::array<ArchiveIndex, 2> anim;  // kv_anim, kv_anim2
};

// Reads kv_data.kvl and, when it opens, kv_data2.kvl from `game_dir`; each one that is missing
// or whose index cannot be read keeps an empty index with an empty path.
void LoadScriptArchiveIndexes(ArchiveSet& set, const std::filesystem::path& game_dir);

// Reads every other archive in start-up order; a damaged one counts as missing, as above.
// `secondary_dir` is the CDDir text (already without its trailing separator; "NULL" or empty when
// unset), joined to a missing archive's name with no separator added. `secondary_is_cdrom` gates
// the Ogg fall-back.
void LoadMediaArchiveIndexes(ArchiveSet& set, const std::filesystem::path& game_dir,
                             const ArchiveCounts& counts, const std::string& secondary_dir,
                             bool secondary_is_cdrom);

// True when picture slot 0 exists (its path names a file).
bool HasPictureArchive(const ArchiveSet& set);

// Looks `name` up in data2, then data; reads and un-negates it into `buffer` (capacity bytes).
// Returns the member size, or -1 when neither archive has it, it cannot be read, or it is
// larger than the buffer (nothing is written then).
std::int64_t ReadScriptMember(const ArchiveSet& set, std::string_view name, std::uint8_t* buffer,
                              std::size_t capacity);

}  // namespace tsumugi

#pragma once
// Builds archive files in either index layout; used by tsumugi-tool and by the tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_index.h"

namespace tsumugi {

struct ArchiveMember {
  std::string name;                 // Shift-JIS bytes as stored
  std::vector<std::uint8_t> bytes;  // plain bytes; script members are negated by the writer
};

struct ArchiveWriteError {
  std::string message;  // names the member and the reason
  int member = -1;      // position of the member at fault, -1 when none is
};

// Serialises the members in order, their bytes right after the index. Layout A negates every
// member byte and keeps names to 55 bytes; layout B uses the longest name plus its NUL as the
// name width. Names must be non-empty and free of NUL bytes; equal names are allowed (lookups
// find the first). Returns nothing, with `error` filled, when a member cannot be stored.
std::vector<std::uint8_t> BuildArchive(const std::vector<ArchiveMember>& members,
                                       IndexLayout layout, ArchiveWriteError* error = nullptr);

// Builds and writes atomically; false with `error` filled on failure.
bool WriteArchive(const std::filesystem::path& path, const std::vector<ArchiveMember>& members,
                  IndexLayout layout, ArchiveWriteError* error = nullptr);

}  // namespace tsumugi

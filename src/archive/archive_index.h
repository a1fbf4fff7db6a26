#pragma once
// Archive files: an index of named members followed by their bytes. Indexes are read once at
// start-up; every member read opens the file anew, so nothing stays open between reads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

// Index layout A (script archives, fixed 56-byte names) or B (stored name width).
enum class IndexLayout : std::uint8_t { kA, kB };

struct ArchiveIndex {
  std::filesystem::path path;      // empty when the archive does not exist
  std::vector<std::string> names;  // upper case, in index order
  std::vector<std::int32_t> offsets;
  std::vector<std::int32_t> sizes;
  std::uint32_t name_width = 0;  // layout B only

  std::size_t count() const { return names.size(); }
};

// Reads the index of `path`. A missing file gives an empty index with an empty path; a damaged
// one (count, names or member ranges past the end of the file) gives an empty index. `damage`,
// when given, receives why the index is damaged or could not be read (empty when sound).
ArchiveIndex ReadArchiveIndex(const std::filesystem::path& path, IndexLayout layout,
                              std::string* damage = nullptr);

// Parses an index from the bytes of an archive file (what ReadArchiveIndex reads). The bytes
// may stop after the index; `file_size` is the size of the whole file, which member ranges
// must fit in.
ArchiveIndex ParseArchiveIndex(std::string_view file_bytes, std::uint64_t file_size,
                               IndexLayout layout, std::string* damage = nullptr);

// Upper-cases the ASCII letters of a Shift-JIS text, leaving the trail byte of every two-byte
// character alone (trail bytes can fall in the letter range).
std::string UpperCaseSjis(std::string_view text);

// Position of the first member whose name equals `name` without regard to case, or -1.
int FindMember(const ArchiveIndex& index, std::string_view name);

// Reads member `position` of the archive as stored (script members stay negated); nothing when
// the position is out of range or the file cannot be read or no longer holds the member.
std::optional<std::vector<std::uint8_t>> ReadMember(const ArchiveIndex& index, int position);

// Script members are stored with every byte negated; negation is its own inverse.
void NegateBytes(std::uint8_t* bytes, std::size_t size);

}  // namespace tsumugi

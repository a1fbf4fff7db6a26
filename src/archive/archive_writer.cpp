/*
 * Lays out a whole archive in memory and then writes it to disk in one step. BuildArchive first
 * checks the names, then works out the record size and the total size, and only then allocates and
 * fills the buffer, so a refused member leaves no partial output. WriteArchive treats an empty
 * result as failure. The field widths here must agree with those the index reader uses, since both
 * sides spell them out separately.
 */
#include "archive/archive_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/little_endian.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace tsumugi {
namespace {

constexpr std::size_t kNameFieldA = 56;
constexpr std::size_t kRecordA = 64;
constexpr std::size_t kHeaderA = 4;
constexpr std::size_t kHeaderB = 8;
constexpr std::size_t kRecordTailB = 8;
// Offsets and sizes are signed 32-bit fields.
constexpr std::uint64_t kMaxArchiveSize = std::numeric_limits<std::int32_t>::max();

// Always returns false, so a check can fail and return in one statement. The position counts from
// 0 in the error but from 1 in the message.
bool Fail(ArchiveWriteError* error, std::size_t position, const ArchiveMember& member,
          const std::string& reason) {
  if (error != nullptr) {
    error->member = static_cast<int>(position);
    error->message =
        "member " + std::to_string(position + 1) + " (" + SjisToUtf8(member.name) + "): " + reason;
  }
  return false;
}

bool CheckMembers(const std::vector<ArchiveMember>& members, IndexLayout layout,
                  ArchiveWriteError* error) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    const ArchiveMember& member = members[i];
    if (member.name.empty()) return Fail(error, i, member, "the name is empty");
    // The index parser ends a name at its first NUL, so the rest would be lost.
    if (member.name.find('\0') != std::string::npos) {
      return Fail(error, i, member, "the name contains a NUL byte");
    }
    if (layout == IndexLayout::kA && member.name.size() > kNameFieldA - 1) {
      return Fail(error, i, member,
                  "the name is " + std::to_string(member.name.size()) +
                      " bytes; script archives hold names of at most " +
                      std::to_string(kNameFieldA - 1) + " bytes");
    }
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> BuildArchive(const std::vector<ArchiveMember>& members,
                                       IndexLayout layout, ArchiveWriteError* error) {
  if (error != nullptr) *error = ArchiveWriteError{};
  if (!CheckMembers(members, layout, error)) return {};
  if (members.size() > std::numeric_limits<std::uint32_t>::max()) {
    if (error != nullptr) error->message = "too many members";
    return {};
  }

  std::size_t name_width = kNameFieldA;
  std::size_t header = kHeaderA;
  std::size_t record = kRecordA;
  if (layout == IndexLayout::kB) {
    // Starting at 1 leaves room for a NUL even with no members. Names of 5 and 9 bytes give a
    // width of 10 and records of 18 bytes.
    name_width = 1;
    for (const ArchiveMember& member : members) {
      name_width = std::max(name_width, member.name.size() + 1);
    }
    header = kHeaderB;
    record = name_width + kRecordTailB;
  }

  // Summed in 64 bits before the buffer is allocated; passing this check also means that the
  // offsets and sizes written below fit their 32-bit fields.
  std::uint64_t total = header + static_cast<std::uint64_t>(record) * members.size();
  for (std::size_t i = 0; i < members.size(); ++i) {
    total += members[i].bytes.size();
    if (total > kMaxArchiveSize) {
      Fail(error, i, members[i], "the archive would pass 2 GiB, the most its offsets can address");
      return {};
    }
  }

  // The zero fill supplies the NUL after each name and the padding of shorter ones.
  std::vector<std::uint8_t> out(total, 0);
  le::WriteU32(out, 0, static_cast<std::uint32_t>(members.size()));
  if (layout == IndexLayout::kB) le::WriteU32(out, 4, static_cast<std::uint32_t>(name_width));
  std::size_t data_at = header + record * members.size();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const ArchiveMember& member = members[i];
    const std::size_t at = header + record * i;
    std::memcpy(out.data() + at, member.name.data(), member.name.size());
    le::WriteU32(out, at + name_width, static_cast<std::uint32_t>(data_at));
    le::WriteU32(out, at + name_width + 4, static_cast<std::uint32_t>(member.bytes.size()));
    if (!member.bytes.empty()) {
      std::memcpy(out.data() + data_at, member.bytes.data(), member.bytes.size());
    }
    // Negates the copy in `out`, so the caller's members keep their plain bytes.
    if (layout == IndexLayout::kA) NegateBytes(out.data() + data_at, member.bytes.size());
    data_at += member.bytes.size();
  }
  return out;
}

bool WriteArchive(const std::filesystem::path& path, const std::vector<ArchiveMember>& members,
                  IndexLayout layout, ArchiveWriteError* error) {
  ArchiveWriteError build_error;
  const std::vector<std::uint8_t> bytes = BuildArchive(members, layout, &build_error);
  // Even an archive of no members has a 4- or 8-byte header, so empty can only mean an error.
  if (bytes.empty()) {
    if (error != nullptr) *error = build_error;
    return false;
  }
  if (!WriteFileAtomically(
          path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    if (error != nullptr) *error = ArchiveWriteError{"cannot write " + path.string(), -1};
    return false;
  }
  if (error != nullptr) *error = ArchiveWriteError{};
  return true;
}

}  // namespace tsumugi

/*
 * Turns the front of an archive file into parallel lists of names, offsets and sizes, and reads
 * members back through them. ReadArchiveIndex reads the header, uses ReadShape to learn how long
 * the index is, then hands the whole index to ParseArchiveIndex, which checks each record before
 * keeping it. FindMember gives a position in those lists, and ReadMember turns that position into
 * a byte range of the file. Names are upper-cased when stored and again when searched, so both
 * sides of a lookup must go through UpperCaseSjis. An empty damage text means success.
 */
#include "archive/archive_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "core/little_endian.h"
#include "core/shift_jis.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace tsumugi {
namespace {

// A record ends with two 4-byte fields, so layout A takes 56 + 4 + 4 = 64 bytes. Layout B stores
// its name width after the count, which makes its header 8 bytes instead of 4.
constexpr std::uint64_t kHeaderA = 4;
constexpr std::uint64_t kNameWidthA = 56;
constexpr std::uint64_t kRecordA = 64;
constexpr std::uint64_t kHeaderB = 8;
constexpr std::uint64_t kRecordTailB = 8;  // offset and size after each name field

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// Callers pass 32-bit values widened to 64 bits, so even the lowest one can be negated:
// -2147483648 prints as -0x80000000.
std::string SignedHex(std::int64_t value) {
  std::string text = value < 0 ? "-" : "";
  text += Hex(static_cast<std::uint64_t>(value < 0 ? -value : value));
  return text;
}

void Report(std::string* damage, std::string message) {
  if (damage != nullptr) *damage = std::move(message);
}

// Where the records lie, from the header alone.
struct IndexShape {
  std::uint64_t header_size = 0;
  std::uint64_t record_size = 0;
  std::uint32_t name_width = 0;
  std::uint32_t count = 0;

  // Meaningful once ReadShape has returned true; three layout A records give 4 + 64 * 3 = 196.
  std::uint64_t end() const { return header_size + record_size * count; }
};

// Reads the header from `bytes` and checks that every record fits in a file of `file_size`
// bytes. The product is never formed from an unchecked count, so a huge count cannot wrap.
bool ReadShape(std::string_view bytes, std::uint64_t file_size, IndexLayout layout,
               IndexShape& shape, std::string* damage) {
  shape.header_size = layout == IndexLayout::kA ? kHeaderA : kHeaderB;
  const std::uint64_t available = std::min<std::uint64_t>(bytes.size(), file_size);
  if (available < shape.header_size) {
    Report(damage, "the file is " + std::to_string(available) + " bytes, shorter than the " +
                       std::to_string(shape.header_size) + "-byte index header");
    return false;
  }
  const auto header = le::AsBytes(bytes);
  shape.count = le::ReadU32(header, 0);
  shape.name_width = layout == IndexLayout::kA ? kNameWidthA : le::ReadU32(header, 4);
  shape.record_size = layout == IndexLayout::kA ? kRecordA : shape.name_width + kRecordTailB;
  // Division gives the most records the file can hold: 200 bytes in layout A allow (200 - 4) / 64
  // = 3, so a count of 4 is refused. The header check above keeps the subtraction from wrapping,
  // and a record is at least 8 bytes, so the divisor is not zero.
  if (shape.count > (file_size - shape.header_size) / shape.record_size) {
    Report(damage, "the index of " + std::to_string(shape.count) + " members of " +
                       std::to_string(shape.record_size) +
                       " bytes runs past the end of the file (" + Hex(file_size) + " bytes)");
    return false;
  }
  return true;
}

std::string MemberLabel(std::uint32_t i, std::uint32_t count, std::string_view name = {}) {
  std::string label = "member " + std::to_string(i + 1) + " of " + std::to_string(count);
  if (!name.empty()) label += " (" + SjisToUtf8(name) + ")";
  return label;
}

}  // namespace

std::string UpperCaseSjis(std::string_view text) {
  std::string upper(text);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(upper[i]);
    if (IsSjisLead(byte)) {
      ++i;  // the trail byte is part of the character, not a letter
    } else if (byte >= 'a' && byte <= 'z') {
      upper[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return upper;
}

ArchiveIndex ParseArchiveIndex(std::string_view file_bytes, std::uint64_t file_size,
                               IndexLayout layout, std::string* damage) {
  Report(damage, "");
  ArchiveIndex index;
  IndexShape shape;
  if (!ReadShape(file_bytes, file_size, layout, shape, damage)) return index;
  // ReadShape measured the index against the whole file, but the caller may have passed fewer
  // bytes than that; without this check the loop would read past them.
  if (file_bytes.size() < shape.end()) {
    Report(damage, "the index needs " + Hex(shape.end()) + " bytes but only " +
                       Hex(file_bytes.size()) + " were read");
    return index;
  }

  // Records collect here while `index` stays empty, so one bad record discards the whole index and
  // not just itself.
  ArchiveIndex parsed;
  parsed.name_width = layout == IndexLayout::kB ? shape.name_width : 0;
  parsed.names.reserve(shape.count);
  parsed.offsets.reserve(shape.count);
  parsed.sizes.reserve(shape.count);
  for (std::uint32_t i = 0; i < shape.count; ++i) {
    const char* record = file_bytes.data() + shape.header_size + shape.record_size * i;
    // Searching only the name field keeps an unterminated name from running into the offset; a
    // stored width of 0 fails here too, on the first record.
    const void* end = std::memchr(record, '\0', shape.name_width);
    if (end == nullptr) {
      Report(damage, MemberLabel(i, shape.count) + ": the name has no end within its " +
                         std::to_string(shape.name_width) + "-byte field");
      return index;
    }
    std::string_view name(record, static_cast<const char*>(end) - record);
    const auto fields = le::AsBytes(std::string_view(record, shape.record_size));
    const std::int32_t offset = le::ReadI32(fields, shape.name_width);
    const std::int32_t size = le::ReadI32(fields, shape.name_width + 4);
    if (offset < 0 || size < 0) {
      Report(damage, MemberLabel(i, shape.count, name) + ": negative range " + SignedHex(offset) +
                         "+" + SignedHex(size));
      return index;
    }
    // Both values are non-negative by now and are added as 64 bits, so two large 32-bit values
    // cannot overflow and slip under the file size.
    if (static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(size) > file_size) {
      Report(damage, MemberLabel(i, shape.count, name) + ": range " + Hex(offset) + "+" +
                         Hex(size) + " runs past the end of the file (" + Hex(file_size) +
                         " bytes)");
      return index;
    }
    parsed.names.push_back(UpperCaseSjis(name));
    parsed.offsets.push_back(offset);
    parsed.sizes.push_back(size);
  }
  return parsed;
}

ArchiveIndex ReadArchiveIndex(const std::filesystem::path& path, IndexLayout layout,
                              std::string* damage) {
  Report(damage, "");
  ArchiveIndex index;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    Report(damage, "no such file");
    return index;
  }
  // Set before the remaining checks, so a damaged archive still reports its path, which sets it
  // apart from a missing file.
  index.path = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Report(damage, "the file cannot be opened");
    return index;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (end < 0) {
    Report(damage, "the file size cannot be found");
    return index;
  }
  const auto file_size = static_cast<std::uint64_t>(end);
  in.seekg(0);

  // The header says how long the index is; then the whole index comes in one read.
  char header[kHeaderB] = {};
  // A file shorter than 8 bytes must not put the stream in a failed state: an empty layout A
  // archive is only 4 bytes long.
  const std::uint64_t header_size = std::min<std::uint64_t>(file_size, kHeaderB);
  in.read(header, static_cast<std::streamsize>(header_size));
  IndexShape shape;
  if (!in || !ReadShape(std::string_view(header, header_size), file_size, layout, shape, damage)) {
    if (!in) Report(damage, "the index header cannot be read");
    return index;
  }
  // ReadShape has bounded end() by the file size, so a false count cannot force a larger
  // allocation.
  std::string bytes(shape.end(), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in) {
    Report(damage, "the index cannot be read");
    return index;
  }
  ArchiveIndex parsed = ParseArchiveIndex(bytes, file_size, layout, damage);
  parsed.path = path;
  return parsed;
}

int FindMember(const ArchiveIndex& index, std::string_view name) {
  const std::string wanted = UpperCaseSjis(name);
  for (std::size_t i = 0; i < index.names.size(); ++i) {
    if (index.names[i] == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::optional<std::vector<std::uint8_t>> ReadMember(const ArchiveIndex& index, int position) {
  if (position < 0 || index.path.empty()) return std::nullopt;
  const auto i = static_cast<std::size_t>(position);
  if (i >= index.offsets.size() || i >= index.sizes.size()) return std::nullopt;
  if (index.offsets[i] < 0 || index.sizes[i] < 0) return std::nullopt;
  return ReadFileRange(index.path, static_cast<std::uint64_t>(index.offsets[i]),
                       static_cast<std::uint64_t>(index.sizes[i]));
}

// Works modulo 256: 0x01 becomes 0xFF and back, while 0x00 and 0x80 stay as they are.
void NegateBytes(std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(-bytes[i]);
}

}  // namespace tsumugi

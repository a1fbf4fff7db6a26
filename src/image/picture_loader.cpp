/*
 * Finds a picture by name across the archives and decodes it, and turns names that start with S
 * into plain colours. LoadPicture and PictureExists share one search, so they agree on which
 * member a name means. Only the load reads bytes, and the archive a member was found in decides
 * its decoder. SolidColourOf consults no archive, so a caller has to ask it separately.
 */
#include "image/picture_loader.h"

#include <span>

#include "image/jpeg_decoder.h"
#include "image/packed_picture.h"

namespace tsumugi {
namespace {

enum class Format { kJpeg, kPacked };

struct Location {
  const ArchiveIndex* index = nullptr;
  int position = -1;
  Format format = Format::kPacked;
};

// A JPEG overrides a packed picture of the same name, and a later picture archive an
// earlier one.
Location Locate(const ArchiveSet& archives, std::string_view name) {
  if (int position = FindMember(archives.gjp, name); position >= 0) {
    return {&archives.gjp, position, Format::kJpeg};
  }
  for (int slot = static_cast<int>(archives.gra.size()) - 1; slot >= 0; --slot) {
    if (int position = FindMember(archives.gra[slot], name); position >= 0) {
      return {&archives.gra[slot], position, Format::kPacked};
    }
  }
  // The null index marks a name that no archive holds.
  return {};
}

std::uint8_t ChannelOf(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>((c - '0') * 16);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>((c - 'a' + 10) * 16);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>((c - 'A' + 10) * 16);
  if (c == 'g' || c == 'G') return 255;
  return 0;
}

}  // namespace

bool LoadPicture(const ArchiveSet& archives, std::string_view name, Picture& out) {
  const Location where = Locate(archives, name);
  if (where.index == nullptr) return false;
  std::optional<std::vector<std::uint8_t>> bytes = ReadMember(*where.index, where.position);
  if (!bytes) return false;
  const std::span<const std::uint8_t> view(*bytes);
  std::optional<Picture> picture =
      where.format == Format::kJpeg ? DecodeJpeg(view) : DecodePackedPicture(view);
  if (!picture) return false;
  // Only a finished picture is moved in, so each earlier return leaves the caller's picture as it
  // was.
  out = std::move(*picture);
  return true;
}

bool PictureExists(const ArchiveSet& archives, std::string_view name) {
  return Locate(archives, name).index != nullptr;
}

std::optional<std::uint32_t> SolidColourOf(std::string_view name) {
  if (name.empty() || (name[0] != 'S' && name[0] != 's')) return std::nullopt;
  auto channel = [&](std::size_t i) -> std::uint32_t {
    return i < name.size() ? ChannelOf(name[i]) : 0;
  };
  // Red lands in the low byte: "S8aF" gives 0x80, 0xA0 and 0xF0, hence 0x00F0A080.
  return channel(1) | (channel(2) << 8) | (channel(3) << 16);
}

}  // namespace tsumugi

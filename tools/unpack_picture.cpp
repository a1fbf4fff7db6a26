#include "core/little_endian.h"
#include "image/packed_picture.h"
#include "image/png_io.h"
#include "unpack_conversions.h"

namespace tsumugi::tool {

// The format has no signature; a header with 3 bytes per pixel, a size and an LZ stream that
// fits the member is taken as a packed picture.
bool LooksPacked(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kPackedHeaderSize || bytes[3] != 3) return false;
  const std::uint32_t lz_size = le::ReadU32(bytes, 4);
  const bool sized = (bytes[12] | bytes[13]) != 0 && (bytes[14] | bytes[15]) != 0;
  return sized && lz_size > 0 && lz_size <= bytes.size() - kPackedHeaderSize;
}

bool UnpackPng(const ArchiveMember& member, std::vector<std::uint8_t>& bytes, std::string& error) {
  const std::optional<Picture> picture = DecodePackedPicture(member.bytes);
  if (!picture) {
    error = "damaged packed picture (its stream ends early or refers outside itself)";
    return false;
  }
  bytes = EncodePng(*picture, &error);
  return !bytes.empty();
}

}  // namespace tsumugi::tool

/*
 * Builds a bitmap file in memory: a 14-byte file header, a 40-byte info header, then the pixel
 * rows, with header numbers written low byte first at fixed offsets.
 */
#include "graphics/bitmap_file.h"

#include <cstring>

namespace tsumugi {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmapFile(const Picture& picture) {
  if (picture.empty()) return {};
  const auto row_bytes = static_cast<std::uint32_t>(picture.width) * 3;
  // Rounds up to a multiple of 4: a row of 5 pixels has 15 bytes and takes 16.
  const std::uint32_t padded = (row_bytes + 3) & ~3u;
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  const std::uint32_t image_size = padded * static_cast<std::uint32_t>(picture.height);
  // The zero fill supplies the row padding and the header fields not written below, such as the
  // compression field at offset 30.
  std::vector<std::uint8_t> out(offset + image_size, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, offset + image_size);
  Put32(out, 10, offset);
  Put32(out, 14, kInfoHeaderSize);
  Put32(out, 18, static_cast<std::uint32_t>(picture.width));
  Put32(out, 22, static_cast<std::uint32_t>(picture.height));  // positive: bottom-up rows
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 34, image_size);
  Put32(out, 38, kPixelsPerMetre);
  Put32(out, 42, kPixelsPerMetre);
  for (int y = 0; y < picture.height; ++y) {
    // The picture's top row goes last, and only its pixel bytes are copied.
    std::memcpy(out.data() + offset + static_cast<std::size_t>(picture.height - 1 - y) * padded,
                picture.Row(y), row_bytes);
  }
  return out;
}

}  // namespace tsumugi

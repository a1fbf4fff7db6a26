/*
 * Converts between bitmap file bytes and a picture with three bytes per pixel and its top row
 * first. Decoding gathers the fields of either header form into common variables, checks the sizes
 * against the input length, and only then allocates and copies pixels. The result is built in a
 * local picture and moved to the caller at the end, so an early return leaves the argument alone.
 * Encoding lays out a 54-byte header and then the rows in reverse order.
 */
#include "image/bitmap_file.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/little_endian.h"

namespace tsumugi {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kBitFields = 3;  // only the plain BGRX layout is accepted below
constexpr int kMaxSide = 16384;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

}  // namespace

bool DecodeBitmapFile(const std::vector<std::uint8_t>& bytes, Picture& out) {
  // These 26 bytes cover the fixed reads of the 12-byte header form, whose last field ends at byte
  // 25.
  if (bytes.size() < kFileHeaderSize + kCoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
    return false;
  }
  const std::uint32_t pixel_offset = le::ReadU32(bytes, 10);
  const std::uint32_t header_size = le::ReadU32(bytes, kFileHeaderSize);
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t bits = 0;
  std::uint32_t compression = kUncompressed;
  std::uint32_t palette_entries = 0;
  std::size_t palette_entry_size = 4;
  if (header_size == kCoreHeaderSize) {
    // This form has unsigned 16-bit sides, so its rows are bottom-up, and no palette count: the
    // zero left in palette_entries becomes 256 below.
    width = le::ReadU16(bytes, 18);
    height = le::ReadU16(bytes, 20);
    bits = le::ReadU16(bytes, 24);
    palette_entry_size = 3;
  } else if (header_size >= kInfoHeaderSize && bytes.size() >= kFileHeaderSize + kInfoHeaderSize) {
    width = static_cast<std::int32_t>(le::ReadU32(bytes, 18));
    height = static_cast<std::int32_t>(le::ReadU32(bytes, 22));
    bits = le::ReadU16(bytes, 28);
    compression = le::ReadU32(bytes, 30);
    palette_entries = le::ReadU32(bytes, 46);
  } else {
    return false;
  }
  // The sign gives the row order, so it must be read before the absolute value replaces it; 64
  // bits also hold the magnitude of the lowest 32-bit height.
  const bool bottom_up = height > 0;
  height = std::llabs(height);
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  if (!(bits == 8 || bits == 24 || bits == 32)) return false;
  if (compression != kUncompressed && !(compression == kBitFields && bits == 32)) return false;
  if (bits == 8 && (palette_entries == 0 || palette_entries > 256)) palette_entries = 256;

  const std::size_t palette_at = kFileHeaderSize + header_size;
  // Rounds a row up to a multiple of 4: width 5 at 24 bits is 15 bytes, and (15 + 3) / 4 * 4 = 16.
  const std::size_t row_bytes = (static_cast<std::size_t>(width) * bits / 8 + 3) / 4 * 4;
  const std::size_t pixels_end = pixel_offset + row_bytes * static_cast<std::size_t>(height);
  if (pixel_offset > bytes.size() || pixels_end > bytes.size()) return false;
  if (bits == 8 && palette_at + palette_entries * palette_entry_size > bytes.size()) return false;

  Picture picture(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < picture.height; ++y) {
    const int file_row = bottom_up ? picture.height - 1 - y : y;
    const std::uint8_t* src = bytes.data() + pixel_offset + row_bytes * file_row;
    std::uint8_t* dst = picture.Row(y);
    // Advancing dst in the loop header keeps a skipped pixel's place in the row.
    for (int x = 0; x < picture.width; ++x, dst += 3) {
      const std::uint8_t* bgr = nullptr;
      if (bits == 8) {
        // An index past the palette shows black rather than reading beyond it.
        if (src[x] >= palette_entries) continue;
        // With a 40-byte header, index 2 reads from 14 + 40 + 2 * 4 = 62; the fourth byte of such
        // an entry is ignored.
        bgr = bytes.data() + palette_at + src[x] * palette_entry_size;
      } else {
        bgr = src + static_cast<std::size_t>(x) * (bits / 8);
      }
      dst[0] = bgr[0];
      dst[1] = bgr[1];
      dst[2] = bgr[2];
    }
  }
  out = std::move(picture);
  return true;
}

std::vector<std::uint8_t> EncodeBitmapFile(const Picture& picture) {
  if (picture.empty()) return {};
  const auto row_bytes = static_cast<std::uint32_t>(picture.width) * 3;
  const std::uint32_t padded = (row_bytes + 3) & ~3u;
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;
  const std::uint32_t image_size = padded * static_cast<std::uint32_t>(picture.height);
  // Zero filling supplies the row padding and the header fields not written below, including
  // compression 0.
  std::vector<std::uint8_t> out(offset + image_size, 0);
  out[0] = 'B';
  out[1] = 'M';
  le::WriteU32(out, 2, offset + image_size);
  le::WriteU32(out, 10, offset);
  le::WriteU32(out, 14, kInfoHeaderSize);
  le::WriteU32(out, 18, static_cast<std::uint32_t>(picture.width));
  le::WriteU32(out, 22, static_cast<std::uint32_t>(picture.height));  // positive: bottom-up rows
  le::WriteU16(out, 26, 1);
  le::WriteU16(out, 28, 24);
  le::WriteU32(out, 34, image_size);
  le::WriteU32(out, 38, kPixelsPerMetre);
  le::WriteU32(out, 42, kPixelsPerMetre);
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(out.data() + offset + static_cast<std::size_t>(picture.height - 1 - y) * padded,
                picture.Row(y), row_bytes);
  }
  return out;
}

}  // namespace tsumugi

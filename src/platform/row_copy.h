#pragma once
// Copying rectangles of pixel rows.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tsumugi {

// Copies `rows` rows of `bytes` bytes between pictures that do not overlap. Rows as short as a
// character cell's are copied inline: a library call per row would cost more than the copy.
inline void CopyRows(const std::uint8_t* src, std::size_t src_stride, std::uint8_t* dst,
                     std::size_t dst_stride, std::size_t bytes, std::size_t rows) {
  constexpr std::size_t kChunk = 32;
  constexpr std::size_t kInlineBytes = 8 * kChunk;
  if (bytes < kChunk || bytes > kInlineBytes) {
    for (std::size_t r = 0; r < rows; ++r) {
      std::memcpy(dst + r * dst_stride, src + r * src_stride, bytes);
    }
    return;
  }
  for (std::size_t r = 0; r < rows; ++r, src += src_stride, dst += dst_stride) {
    std::size_t i = 0;
    for (; i + kChunk < bytes; i += kChunk) std::memcpy(dst + i, src + i, kChunk);
    // The last chunk ends at the row's end and may go over bytes already copied.
    std::memcpy(dst + bytes - kChunk, src + bytes - kChunk, kChunk);
  }
}

}  // namespace tsumugi

#pragma once
// Copying rectangles of pixel rows.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/cpu_features.h"

namespace tsumugi {

// Rows as short as a character cell's are copied inline: a library call per row would cost
// more than the copy. Each row goes in 32-byte chunks, the last ending at the row's end and
// perhaps going over bytes already copied.
template <typename CopyChunk>
__attribute__((always_inline)) inline void CopyShortRows(const std::uint8_t* src,
                                                         std::size_t src_stride, std::uint8_t* dst,
                                                         std::size_t dst_stride, std::size_t bytes,
                                                         std::size_t rows, CopyChunk copy_chunk) {
  constexpr std::size_t kChunk = 32;
  for (std::size_t r = 0; r < rows; ++r, src += src_stride, dst += dst_stride) {
    std::size_t i = 0;
    for (; i + kChunk < bytes; i += kChunk) copy_chunk(dst + i, src + i);
    copy_chunk(dst + bytes - kChunk, src + bytes - kChunk);
  }
}

#if defined(TSUMUGI_AVX2_KERNELS)
// One load and one store per chunk, where SSE2 takes two of each.
__attribute__((target("avx2"))) inline void CopyShortRowsAvx2(const std::uint8_t* src,
                                                              std::size_t src_stride,
                                                              std::uint8_t* dst,
                                                              std::size_t dst_stride,
                                                              std::size_t bytes, std::size_t rows) {
  CopyShortRows(
      src, src_stride, dst, dst_stride, bytes, rows,
      [](std::uint8_t * to, const std::uint8_t* from) __attribute__((target("avx2"))) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
      });
}
#endif

// Copies `rows` rows of `bytes` bytes between pictures that do not overlap.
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
#if defined(TSUMUGI_AVX2_KERNELS)
  if (HasAvx2()) {
    CopyShortRowsAvx2(src, src_stride, dst, dst_stride, bytes, rows);
    return;
  }
#endif
  CopyShortRows(src, src_stride, dst, dst_stride, bytes, rows,
                [](std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, kChunk); });
}

}  // namespace tsumugi

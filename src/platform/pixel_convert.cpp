#include "platform/pixel_convert.h"

#include <cstring>

#include "platform/cpu_features.h"

namespace tsumugi {
namespace {

// Each body reads a whole vector but uses only whole pixels of it, so it stops while a full
// load still lies inside the input; the per-pixel tail does the rest.

#if defined(TSUMUGI_AVX2_KERNELS)
// Eight pixels a step: the two 12-byte halves go to the two 128-bit lanes, where one byte
// shuffle spreads each pixel over four bytes.
__attribute__((target("avx2"))) std::size_t ConvertAvx2(const std::uint8_t* in, std::uint8_t* out,
                                                        std::size_t pixels) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  std::size_t i = 0;
  for (; i + 11 <= pixels; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i * 3));
    const __m256i wide = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, lanes), spread);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), _mm256_or_si256(wide, alpha));
  }
  return i;
}
#endif

#if defined(__SSE2__)
// Four pixels a step: pixel k moves up by k bytes, and a mask keeps its three bytes.
std::size_t ConvertSse2(const std::uint8_t* in, std::uint8_t* out, std::size_t pixels) {
  const __m128i keep0 = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
  const __m128i keep1 = _mm_setr_epi32(0, 0x00FFFFFF, 0, 0);
  const __m128i keep2 = _mm_setr_epi32(0, 0, 0x00FFFFFF, 0);
  const __m128i keep3 = _mm_setr_epi32(0, 0, 0, 0x00FFFFFF);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  std::size_t i = 0;
  for (; i + 6 <= pixels; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 3));
    __m128i wide = _mm_or_si128(_mm_and_si128(v, keep0), alpha);
    wide = _mm_or_si128(wide, _mm_and_si128(_mm_slli_si128(v, 1), keep1));
    wide = _mm_or_si128(wide, _mm_and_si128(_mm_slli_si128(v, 2), keep2));
    wide = _mm_or_si128(wide, _mm_and_si128(_mm_slli_si128(v, 3), keep3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), wide);
  }
  return i;
}
#endif

}  // namespace

void BgrToBgrx(const std::uint8_t* bgr, std::uint8_t* bgrx, std::size_t pixels) {
  std::size_t i = 0;
#if defined(TSUMUGI_AVX2_KERNELS)
  if (HasAvx2()) i = ConvertAvx2(bgr, bgrx, pixels);
#endif
#if defined(__SSE2__)
  i += ConvertSse2(bgr + i * 3, bgrx + i * 4, pixels - i);
#endif
  for (; i < pixels; ++i) {
    std::memcpy(bgrx + i * 4, bgr + i * 3, 3);
    bgrx[i * 4 + 3] = 0xFF;
  }
}

}  // namespace tsumugi

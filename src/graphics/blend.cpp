#include "graphics/blend.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cpu_features.h"

namespace tsumugi {
namespace {

// Each operation has a 16-byte SSE2 body and a per-byte tail with the same formula; without
// SSE2 the tail does all the work. The two blends that carry whole pictures every frame also
// have a 32-byte AVX2 body, used when the processor has it.
#if defined(TSUMUGI_AVX2_KERNELS)
// Both return how many bytes they did (whole 32-byte blocks); the callers finish the rest.
//
// Interleaved weight pairs times pixels biased by -128 give a * w + b * (256 - w) - 32768 in
// one multiply-add per 16 bytes, which never saturates; the arithmetic shift and the signed pack
// then land exactly on the result biased the same way. Weights 0 and 256 do not fit an unsigned
// byte; the caller copies for them.
__attribute__((target("avx2"))) std::size_t BlendConstantAvx2(const std::uint8_t* a,
                                                              const std::uint8_t* b,
                                                              std::uint8_t* out, std::size_t n,
                                                              int w) {
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(w | (256 - w) << 8));
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i x =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)), bias);
    const __m256i y =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)), bias);
    const __m256i lo = _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(x, y));
    const __m256i hi = _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(x, y));
    const __m256i r = _mm256_packs_epi16(_mm256_srai_epi16(lo, 8), _mm256_srai_epi16(hi, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(r, bias));
  }
  return i;
}

// The same multiply-add with the weight pairs (255 - m, m) leaves the sum s - 32640, where
// s = base * (255 - m) + over * m. A rounding multiply by 128 turns that into
// floor((s - 32512) / 256), which is the result less 127 and fits a signed byte; the multiply
// runs beside the unpacks where a shift would queue behind them.
template <bool keep>
__attribute__((target("avx2"))) std::size_t BlendMaskedAvx2(const std::uint8_t* base,
                                                            const std::uint8_t* over,
                                                            const std::uint8_t* mask,
                                                            std::uint8_t* out, std::size_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi8(-1);
  const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i by_128 = _mm256_set1_epi16(128);
  const __m256i unbias = _mm256_set1_epi8(127);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
    __m256i clear = zero;
    if constexpr (keep) {
      clear = _mm256_cmpeq_epi64(m, zero);
      if (_mm256_movemask_epi8(clear) == -1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), b);
        continue;
      }
    }
    const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(over + i));
    const __m256i inverse = _mm256_xor_si256(m, ones);
    const __m256i bx = _mm256_xor_si256(b, bias), ox = _mm256_xor_si256(o, bias);
    const __m256i lo =
        _mm256_maddubs_epi16(_mm256_unpacklo_epi8(inverse, m), _mm256_unpacklo_epi8(bx, ox));
    const __m256i hi =
        _mm256_maddubs_epi16(_mm256_unpackhi_epi8(inverse, m), _mm256_unpackhi_epi8(bx, ox));
    __m256i r = _mm256_add_epi8(
        _mm256_packs_epi16(_mm256_mulhrs_epi16(lo, by_128), _mm256_mulhrs_epi16(hi, by_128)),
        unbias);
    if constexpr (keep) r = _mm256_blendv_epi8(r, b, clear);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
  }
  return i;
}
#endif

#if defined(__SSE2__)
constexpr std::size_t kVectorBytes = 16;

__m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// (x * wx + y * wy) >> 8 on 16 bytes; the caller guarantees the sum fits in 16 bits.
__m128i WeightedSum(__m128i x, __m128i wx_lo, __m128i wx_hi, __m128i y, __m128i wy_lo,
                    __m128i wy_hi) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wx_lo),
                             _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wy_lo));
  __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wx_hi),
                             _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wy_hi));
  return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}
#endif

std::uint8_t MaskedByte(std::uint8_t base, std::uint8_t over, std::uint8_t m) {
  return static_cast<std::uint8_t>((base * (255 - m) + over * m) >> 8);
}

}  // namespace

void BlendConstant(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n,
                   int w) {
  w = std::clamp(w, 0, 256);
  if (w == 0 || w == 256) {
    if (n != 0) std::memmove(out, w == 0 ? b : a, n);
    return;
  }
  std::size_t i = 0;
#if defined(TSUMUGI_AVX2_KERNELS)
  if (HasAvx2()) i = BlendConstantAvx2(a, b, out, n, w);
#endif
#if defined(__SSE2__)
  const __m128i wa = _mm_set1_epi16(static_cast<short>(w));
  const __m128i wb = _mm_set1_epi16(static_cast<short>(256 - w));
  for (; i + kVectorBytes <= n; i += kVectorBytes) {
    Store(out + i, WeightedSum(Load(a + i), wa, wa, Load(b + i), wb, wb));
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<std::uint8_t>((a[i] * w + b[i] * (256 - w)) >> 8);
}

namespace {

// BlendMasked from byte i on, past what a wider body did.
void BlendMaskedFrom(std::size_t i, const std::uint8_t* base, const std::uint8_t* over,
                     const std::uint8_t* mask, std::uint8_t* out, std::size_t n, bool keep) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + kVectorBytes <= n; i += kVectorBytes) {
    const __m128i m = Load(mask + i);
    const __m128i b = Load(base + i);
    const int clear = keep ? _mm_movemask_epi8(_mm_cmpeq_epi8(m, zero)) : 0;
    if (clear == 0xFFFF) {
      Store(out + i, b);
      continue;
    }
    const __m128i inverse = _mm_xor_si128(m, _mm_set1_epi8(-1));  // 255 - m
    __m128i r = WeightedSum(b, _mm_unpacklo_epi8(inverse, zero), _mm_unpackhi_epi8(inverse, zero),
                            Load(over + i), _mm_unpacklo_epi8(m, zero), _mm_unpackhi_epi8(m, zero));
    const bool low_clear = (clear & 0xFF) == 0xFF;
    const bool high_clear = (clear >> 8) == 0xFF;
    if (low_clear || high_clear) {
      const __m128i keep_base = _mm_set_epi64x(high_clear ? -1 : 0, low_clear ? -1 : 0);
      r = _mm_or_si128(_mm_and_si128(keep_base, b), _mm_andnot_si128(keep_base, r));
    }
    Store(out + i, r);
  }
#endif
  for (; i < n; ++i) {
    if (keep && n - i >= 8 && i % 8 == 0) {
      std::uint64_t group;
      std::memcpy(&group, mask + i, 8);
      if (group == 0) {
        std::memmove(out + i, base + i, 8);
        i += 7;
        continue;
      }
    }
    out[i] = MaskedByte(base[i], over[i], mask[i]);
  }
}

#if defined(TSUMUGI_AVX2_KERNELS)
template <bool keep>
__attribute__((target("avx2"))) void BlendMaskedRowsAvx2(std::uint8_t* picture, std::size_t stride,
                                                         const std::uint8_t* over,
                                                         const std::uint8_t* mask,
                                                         std::size_t mask_stride, std::size_t n,
                                                         std::size_t rows) {
  for (std::size_t r = 0; r < rows; ++r, picture += stride, mask += mask_stride) {
    const std::size_t done = BlendMaskedAvx2<keep>(picture, over, mask, picture, n);
    if (done < n) BlendMaskedFrom(done, picture, over, mask, picture, n, keep);
  }
}
#endif

}  // namespace

void BlendMasked(const std::uint8_t* base, const std::uint8_t* over, const std::uint8_t* mask,
                 std::uint8_t* out, std::size_t n, ZeroMaskGroups zero_groups) {
  const bool keep = zero_groups == ZeroMaskGroups::kKeepBase;
  std::size_t i = 0;
#if defined(TSUMUGI_AVX2_KERNELS)
  if (HasAvx2()) {
    i = keep ? BlendMaskedAvx2<true>(base, over, mask, out, n)
             : BlendMaskedAvx2<false>(base, over, mask, out, n);
  }
#endif
  BlendMaskedFrom(i, base, over, mask, out, n, keep);
}

void BlendMaskedRows(std::uint8_t* picture, std::size_t stride, const std::uint8_t* over,
                     const std::uint8_t* mask, std::size_t mask_stride, std::size_t n,
                     std::size_t rows, ZeroMaskGroups zero_groups) {
#if defined(TSUMUGI_AVX2_KERNELS)
  if (HasAvx2()) {
    if (zero_groups == ZeroMaskGroups::kKeepBase) {
      BlendMaskedRowsAvx2<true>(picture, stride, over, mask, mask_stride, n, rows);
    } else {
      BlendMaskedRowsAvx2<false>(picture, stride, over, mask, mask_stride, n, rows);
    }
    return;
  }
#endif
  for (std::size_t r = 0; r < rows; ++r, picture += stride, mask += mask_stride) {
    BlendMasked(picture, over, mask, picture, n, zero_groups);
  }
}

void ScaleBrightness(const std::uint8_t* src, std::uint8_t* out, std::size_t n, int v) {
  v = std::clamp(v, 0, 256);
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i wv = _mm_set1_epi16(static_cast<short>(v));
  const __m128i zero = _mm_setzero_si128();
  for (; i + kVectorBytes <= n; i += kVectorBytes) {
    Store(out + i, WeightedSum(Load(src + i), wv, wv, zero, zero, zero));
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<std::uint8_t>((src[i] * v) >> 8);
}

void AddConstantSaturated(const std::uint8_t* src, std::uint8_t* out, std::size_t n, int c) {
  c = std::clamp(c, 0, 255);
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cv = _mm_set1_epi8(static_cast<char>(c));
  for (; i + kVectorBytes <= n; i += kVectorBytes) Store(out + i, _mm_adds_epu8(Load(src + i), cv));
#endif
  for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(std::min(255, src[i] + c));
}

void SubtractConstantSaturated(const std::uint8_t* src, std::uint8_t* out, std::size_t n, int c) {
  c = std::clamp(c, 0, 255);
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cv = _mm_set1_epi8(static_cast<char>(c));
  for (; i + kVectorBytes <= n; i += kVectorBytes) Store(out + i, _mm_subs_epu8(Load(src + i), cv));
#endif
  for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(std::max(0, src[i] - c));
}

void StepTowards(const std::uint8_t* from, const std::uint8_t* target, std::uint8_t* out,
                 std::size_t n, int d) {
  d = std::clamp(d, 0, 255);
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i dv = _mm_set1_epi8(static_cast<char>(d));
  for (; i + kVectorBytes <= n; i += kVectorBytes) {
    const __m128i f = Load(from + i);
    const __m128i t = Load(target + i);
    // One of the two clamped moves always equals the target, so xor-ing both with it leaves
    // the move in the right direction.
    const __m128i up = _mm_min_epu8(_mm_adds_epu8(f, dv), t);
    const __m128i down = _mm_max_epu8(_mm_subs_epu8(f, dv), t);
    Store(out + i, _mm_xor_si128(_mm_xor_si128(up, down), t));
  }
#endif
  for (; i < n; ++i) {
    const int f = from[i], t = target[i];
    out[i] = static_cast<std::uint8_t>(f < t ? std::min(f + d, t) : std::max(f - d, t));
  }
}

void BlendFraction(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n,
                   int s, int parts) {
  parts = std::clamp(parts, 1, 128);
  s = std::clamp(s, 0, parts);
  std::size_t i = 0;
#if defined(__SSE2__)
  if (parts > 1) {
    // x div parts as a high-half multiply by a rounded-up reciprocal: with x <= 255 * parts
    // and parts <= 128 the rounding error never reaches the next integer.
    int shift = 0;
    while ((2 << shift) < parts) ++shift;
    const int reciprocal = ((1 << (16 + shift)) + parts - 1) / parts;
    const __m128i wa = _mm_set1_epi16(static_cast<short>(s));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(parts - s));
    const __m128i r = _mm_set1_epi16(static_cast<short>(reciprocal));
    const __m128i shift_by = _mm_cvtsi32_si128(shift);
    const __m128i zero = _mm_setzero_si128();
    for (; i + kVectorBytes <= n; i += kVectorBytes) {
      const __m128i x = Load(a + i), y = Load(b + i);
      const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb));
      const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb));
      Store(out + i, _mm_packus_epi16(_mm_srl_epi16(_mm_mulhi_epu16(lo, r), shift_by),
                                      _mm_srl_epi16(_mm_mulhi_epu16(hi, r), shift_by)));
    }
  }
#endif
  for (; i < n; ++i) {
    out[i] = static_cast<std::uint8_t>((a[i] * s + b[i] * (parts - s)) / parts);
  }
}

namespace {

// Rows a picture can really serve: a damaged picture whose buffer is short never gets read
// past its end.
int UsableHeight(const Picture& p) {
  if (p.width <= 0 || p.stride < p.width * 3) return 0;
  return static_cast<int>(std::min<std::size_t>(p.height, p.pixels.size() / p.stride));
}

// Calls op(offsets, bytes) for runs of `area` clipped to all the pictures, where offsets[k] is
// the run's start in pictures[k]. Full rows of same-width pictures go as one run unless the
// operation must see each row on its own.
template <std::size_t N, typename RunOp>
void ForEachRun(const std::array<const Picture*, N>& pictures, PixelRect area, RunOp op,
                bool rows_apart = false) {
  long long x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  long long x1 = static_cast<long long>(area.x) + area.width;
  long long y1 = static_cast<long long>(area.y) + area.height;
  bool same_layout = true;
  for (const Picture* p : pictures) {
    x1 = std::min<long long>(x1, p->width);
    y1 = std::min<long long>(y1, UsableHeight(*p));
    same_layout = same_layout && p->stride == pictures[0]->stride;
  }
  if (x0 >= x1 || y0 >= y1) return;
  const auto run = static_cast<std::size_t>(x1 - x0) * 3;
  std::array<std::size_t, N> offsets;
  if (!rows_apart && same_layout && x0 == 0 &&
      static_cast<std::size_t>(pictures[0]->stride) == run) {
    offsets.fill(static_cast<std::size_t>(y0) * run);
    op(offsets, run * static_cast<std::size_t>(y1 - y0));
    return;
  }
  for (long long y = y0; y < y1; ++y) {
    for (std::size_t k = 0; k < N; ++k) {
      offsets[k] =
          static_cast<std::size_t>(y) * pictures[k]->stride + static_cast<std::size_t>(x0) * 3;
    }
    op(offsets, run);
  }
}

constexpr PixelRect kEverything{0, 0, 1 << 30, 1 << 30};

// Runs a byte-run operation with one input over the common area of src and out.
template <typename Op>
void UnaryOverPictures(const Picture& src, Picture& out, Op op) {
  ForEachRun<2>({&src, &out}, kEverything, [&](const auto& at, std::size_t n) {
    op(src.pixels.data() + at[0], out.pixels.data() + at[1], n);
  });
}

}  // namespace

void BlendConstant(const Picture& a, const Picture& b, Picture& out, int w) {
  BlendConstant(a, b, out, w, kEverything);
}

void BlendConstant(const Picture& a, const Picture& b, Picture& out, int w, PixelRect area) {
  ForEachRun<3>({&a, &b, &out}, area, [&](const auto& at, std::size_t n) {
    BlendConstant(a.pixels.data() + at[0], b.pixels.data() + at[1], out.pixels.data() + at[2], n,
                  w);
  });
}

void BlendMasked(const Picture& base, const Picture& over, const Picture& mask, Picture& out,
                 ZeroMaskGroups zero_groups) {
  // Clear groups are counted from the start of each row.
  const bool rows_apart = zero_groups == ZeroMaskGroups::kKeepBase && base.stride % 8 != 0;
  ForEachRun<4>(
      {&base, &over, &mask, &out}, kEverything,
      [&](const auto& at, std::size_t n) {
        BlendMasked(base.pixels.data() + at[0], over.pixels.data() + at[1],
                    mask.pixels.data() + at[2], out.pixels.data() + at[3], n, zero_groups);
      },
      rows_apart);
}

void ScaleBrightness(const Picture& src, Picture& out, int v) {
  UnaryOverPictures(src, out, [v](const std::uint8_t* s, std::uint8_t* o, std::size_t n) {
    ScaleBrightness(s, o, n, v);
  });
}

void AddConstantSaturated(const Picture& src, Picture& out, int c) {
  UnaryOverPictures(src, out, [c](const std::uint8_t* s, std::uint8_t* o, std::size_t n) {
    AddConstantSaturated(s, o, n, c);
  });
}

void SubtractConstantSaturated(const Picture& src, Picture& out, int c) {
  UnaryOverPictures(src, out, [c](const std::uint8_t* s, std::uint8_t* o, std::size_t n) {
    SubtractConstantSaturated(s, o, n, c);
  });
}

void Pixelate(const Picture& src, Picture& out, int size) { Pixelate(src, out, size, kEverything); }

void Pixelate(const Picture& src, Picture& out, int size, PixelRect area) {
  const std::size_t block = static_cast<std::size_t>(std::max(size, 1));
  const long long x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const long long x1 =
      std::min<long long>({static_cast<long long>(area.x) + area.width, src.width, out.width});
  const long long y1 = std::min<long long>(
      {static_cast<long long>(area.y) + area.height, UsableHeight(src), UsableHeight(out)});
  for (long long top = y0; top < y1; top += block) {
    // Build the block row's first line, then repeat it for the rest of the block.
    const std::uint8_t* from = src.Row(static_cast<int>(top));
    std::uint8_t* first = out.Row(static_cast<int>(top));
    for (long long left = x0; left < x1; left += block) {
      const std::uint8_t* colour = from + left * 3;
      for (long long x = left; x < std::min<long long>(x1, left + block); ++x) {
        std::memcpy(first + x * 3, colour, 3);
      }
    }
    for (long long y = top + 1; y < std::min<long long>(y1, top + block); ++y) {
      std::memcpy(out.Row(static_cast<int>(y)) + x0 * 3, first + x0 * 3,
                  static_cast<std::size_t>(x1 - x0) * 3);
    }
  }
}

}  // namespace tsumugi

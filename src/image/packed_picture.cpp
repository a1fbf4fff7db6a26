#include "image/packed_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/little_endian.h"
#include "platform/cpu_features.h"

namespace tsumugi {
namespace {

// Most output a stage can make per input byte: a 3-byte long match makes 4096 bytes, a 6-byte
// run of 4-byte units makes 32768. Headers claiming more are damaged.
constexpr std::uint64_t kMaxLzExpansion = 1366;
constexpr std::uint64_t kMaxRunExpansion = 5462;

// Copies move whole blocks: a match may write up to kCopyOverrun bytes past its end, and a
// literal run copies its longest length whatever its own. A token that starts before the end
// may also run past it by one long match. The slack lets the hot loops write without per-byte
// checks.
constexpr std::size_t kCopyOverrun = 16;
constexpr std::size_t kLiteralRunCopy = 48;
constexpr std::size_t kLzSlack = 4096 + kLiteralRunCopy + kCopyOverrun;
constexpr std::size_t kRunSlack = 128 + kCopyOverrun;

// A group is a control byte and 8 tokens of at most 41 bytes (a literal run of 40). The fast
// loop also reads a literal run's whole block and 8 bytes for literals, past its tokens.
constexpr std::size_t kMaxGroupInput = 1 + 8 * 41;
constexpr std::size_t kFastGroupInput = kMaxGroupInput + kLiteralRunCopy;
// The most output of a group: 8 long matches.
constexpr std::size_t kMaxGroupOutput = 8 * 4096;
// The farthest a match refers back.
constexpr std::size_t kMaxDistance = 16384;
// How much output the LZ stage makes, at least, between two steps of undoing the delta filter
// behind it. A step then decodes bytes written some 16 to 48 KiB earlier, still in cache.
constexpr std::size_t kDeltaStep = 16384;
constexpr std::size_t kPixelBytes = 3;

inline void Copy8(std::uint8_t* dst, const std::uint8_t* src) { std::memcpy(dst, src, 8); }
inline void Copy16(std::uint8_t* dst, const std::uint8_t* src) { std::memcpy(dst, src, 16); }

// Copies `length` bytes from `distance` back, repeating the pattern when they overlap. May
// write up to kCopyOverrun bytes past the end.
inline void CopyMatch(std::uint8_t* dst, std::size_t distance, std::size_t length) {
  const std::uint8_t* src = dst - distance;
  std::uint8_t* const end = dst + length;
  if (distance >= 16) {
    for (; dst < end; dst += 16, src += 16) Copy16(dst, src);
    return;
  }
  if (distance == 1) {
    std::memset(dst, *src, length);
    return;
  }
  if (distance < 8) {
    // A pattern of period d also has the period of any multiple of d. The first 4 bytes go
    // one by one; the next 4 come from the smallest multiple of d at least 4 back, and the
    // rest from the smallest one at least 8 back, in 8-byte steps that only read bytes
    // already written.
    static constexpr std::uint8_t kFourOrMore[8] = {0, 4, 4, 6, 4, 5, 6, 7};
    static constexpr std::uint8_t kEightOrMore[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
    dst[3] = src[3];
    std::memcpy(dst + 4, dst + 4 - kFourOrMore[distance], 4);
    src = dst + 8 - kEightOrMore[distance];
    dst += 8;
  }
  for (; dst < end; dst += 8, src += 8) Copy8(dst, src);
}

// Decodes one token whose control bit is set, checking every read.
bool DecodeCheckedToken(const std::uint8_t* in, std::size_t in_size, std::size_t& i,
                        std::uint8_t* out, std::size_t& o) {
  if (i >= in_size) return false;
  const unsigned f = in[i++];
  std::size_t distance;
  std::size_t length;
  if (f & 0x80) {
    if (i >= in_size) return false;
    const unsigned g = in[i++];
    if (f & 0x40) {
      if (i >= in_size) return false;
      const unsigned h = in[i++];
      distance = ((f & 0x3F) << 8) + g + 1;
      length = h == 0xFF ? 4096 : h == 0xFE ? 1024 : h == 0xFD ? 256 : h + 3;
    } else {
      distance = ((f & 0x3F) << 4) + (g >> 4) + 1;
      length = (g & 0x0F) + 3;
    }
  } else if ((f & 3) == 3) {
    const std::size_t n = (f >> 2) + 9;
    if (in_size - i < n) return false;
    std::memcpy(out + o, in + i, n);
    i += n;
    o += n;
    return true;
  } else {
    distance = (f >> 2) + 1;
    length = (f & 3) + 2;
  }
  if (distance > o) return false;
  CopyMatch(out + o, distance, length);
  o += length;
  return true;
}

// Overlapping and long matches are rare in pictures; out of line, they leave the fast loop's
// registers to the common case.
[[gnu::noinline]] void CopyOverlappingOrLongMatch(std::uint8_t* dst, std::size_t distance,
                                                  std::size_t length) {
  CopyMatch(dst, distance, length);
}

// Decodes the token at `token`, whose control bit is set, and returns its size in bytes, or 0
// when it refers back before the start. The caller guarantees input for the longest token plus
// a byte, and room in `out` for the block copies.
inline std::size_t DecodeFastToken(const std::uint8_t* token, std::uint8_t* out, std::size_t& o) {
  const unsigned f = token[0];
  std::size_t distance;
  std::size_t length;
  std::size_t size;
  if (f & 0x80) {
    // Medium and long matches follow each other with no pattern a branch could learn, so they
    // share one branch-free decode. Read big-endian, the long form holds its distance in the
    // 14 bits below the top two and its length in the byte after; the medium form holds the
    // same fields 4 bits further up, its length being 4 bits wide.
    std::uint32_t word;
    std::memcpy(&word, token, 4);
    word = __builtin_bswap32(word);
    const unsigned medium_shift = (~f >> 4) & 4;
    distance = (((word >> 16) & 0x3FFF) >> medium_shift) + 1;
    length = ((word >> (8 + 2 * medium_shift)) & (0xFFu >> medium_shift)) + 3;
    size = f >> 6;  // 2 for the medium form, 3 for the long one
    // Long lengths 0xFD..0xFF stand for 256, 1024 and 4096.
    if (length > 0xFF) length = std::size_t{256} << ((length - 256) * 2);
  } else if ((f & 3) == 3) {
    const std::size_t n = (f >> 2) + 9;
    // One fixed-size copy: the fast loop leaves room for it on both sides.
    std::memcpy(out + o, token + 1, kLiteralRunCopy);
    o += n;
    return n + 1;
  } else {
    distance = (f >> 2) + 1;
    length = (f & 3) + 2;
    size = 1;
  }
  if (distance > o) return 0;
  if (distance < 16 || length > 16) [[unlikely]] {
    CopyOverlappingOrLongMatch(out + o, distance, length);
  } else {
    Copy16(out + o, out + o - distance);
  }
  o += length;
  return size;
}

// What a control byte says, read as literal counts: 4 bits each, first the literals before the
// first match, then those after each match in turn; the top 4 bits hold the number of matches.
constexpr std::array<std::uint64_t, 256> kLiteralRuns = [] {
  std::array<std::uint64_t, 256> runs{};
  for (unsigned control = 0; control < 256; ++control) {
    std::uint64_t entry = 0;
    unsigned matches = 0;
    unsigned literals = 0;
    for (unsigned bit = 0x80; bit != 0; bit >>= 1) {
      if (control & bit) {
        entry |= std::uint64_t{literals} << (4 * matches++);
        literals = 0;
      } else {
        ++literals;
      }
    }
    runs[control] = entry | std::uint64_t{literals} << (4 * matches) | std::uint64_t{matches} << 60;
  }
  return runs;
}();

// Runs one group of up to 8 tokens under `control`, checking every read; used near the end of
// the input. Stops early once `target` is reached.
bool DecodeCheckedGroup(unsigned control, const std::uint8_t* in, std::size_t in_size,
                        std::size_t& i, std::uint8_t* out, std::size_t& o, std::size_t target) {
  for (int bit = 0; bit < 8 && o < target; ++bit, control <<= 1) {
    if (!(control & 0x80)) {
      if (i >= in_size) return false;
      out[o++] = in[i++];
    } else if (!DecodeCheckedToken(in, in_size, i, out, o)) {
      return false;
    }
  }
  return true;
}

// Decodes whole groups while the input holds the longest group and its reads past it. Far
// from the end (kFar) no group can reach the target, so its tokens skip that check.
template <bool kFar>
bool DecodeFastGroups(const std::uint8_t* in, std::size_t in_size, std::size_t& i,
                      std::uint8_t* out, std::size_t& o, std::size_t target) {
  // A pointer, not an index: the next token's address is then one add after its size, the
  // loop's critical chain.
  const std::uint8_t* ip = in + i;
  std::size_t op = o;
  while (static_cast<std::size_t>(in + in_size - ip) >= kFastGroupInput &&
         (kFar ? target - op > kMaxGroupOutput : op < target)) {
    // Each run of literals is copied in one step; the slack takes what lies past it.
    std::uint64_t runs = kLiteralRuns[*ip++];
    unsigned matches = static_cast<unsigned>(runs >> 60);
    std::size_t literals = runs & 0xF;
    std::memcpy(out + op, ip, 8);
    op += literals;
    ip += literals;
    for (; matches != 0 && (kFar || op < target); --matches) {
      const std::size_t size = DecodeFastToken(ip, out, op);
      if (size == 0) return false;
      ip += size;
      runs >>= 4;
      literals = runs & 0xF;
      std::memcpy(out + op, ip, 8);
      op += literals;
      ip += literals;
    }
  }
  i = static_cast<std::size_t>(ip - in);
  o = op;
  return true;
}

// Each channel was stored as differences from the same channel of the previous pixel. These
// decode bytes [from, size) in place, the 3 bytes before `from` being decoded already (from >= 3);
// the vector bodies return where the byte loop goes on.

#if defined(__SSE2__)
// Five pixels (15 bytes) per step: a prefix sum by byte shifts inside the block, plus the last
// pixel before it. Only the carry add is on the loop's dependency chain.
std::size_t UndoDeltaSse2(std::uint8_t* p, std::size_t from, std::size_t size) {
  std::size_t i = from;
  if (size < from + 16 + 15) return i;
  const __m128i low_pixel = _mm_setr_epi8(-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i block_lanes = _mm_srli_si128(_mm_set1_epi8(-1), 1);  // lanes 0..14
  auto spread = [](__m128i pixel) {  // pixel in lanes 0..2 -> repeated over lanes 0..15
    pixel = _mm_or_si128(pixel, _mm_slli_si128(pixel, 3));
    pixel = _mm_or_si128(pixel, _mm_slli_si128(pixel, 6));
    return _mm_or_si128(pixel, _mm_slli_si128(pixel, 12));
  };
  __m128i carry =
      spread(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<__m128i*>(p + i - 3)), low_pixel));
  // Each block is loaded one step ahead: loading it after the previous, overlapping store
  // would stall on store forwarding.
  __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
  for (; i + 16 + 15 <= size; i += 15) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 15));
    __m128i sum = _mm_add_epi8(stored, _mm_slli_si128(stored, 3));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 6));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 12));
    const __m128i total = spread(_mm_and_si128(_mm_srli_si128(sum, 12), low_pixel));
    const __m128i decoded = _mm_add_epi8(sum, carry);
    // Lane 15 belongs to the next block and must stay as stored.
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(p + i),
        _mm_or_si128(_mm_and_si128(decoded, block_lanes), _mm_andnot_si128(block_lanes, stored)));
    carry = _mm_add_epi8(carry, total);
    stored = next;
  }
  return i;
}
#endif

#if defined(TSUMUGI_AVX2_KERNELS)
// Sixteen bytes per step, blocks not overlapping. Shifts by 3, 6 and 12 lanes sum every third
// byte inside a block; the carry, the last decoded pixel before the block repeated over its
// lanes, is one byte shuffle of the block before (its last three lanes are a pixel in the next
// block's channel order). The loop's chain is that add and shuffle.
__attribute__((target("avx2"))) std::size_t UndoDeltaAvx2(std::uint8_t* p, std::size_t from,
                                                          std::size_t size) {
  std::size_t i = from;
  if (size < from + 16) return i;
  const __m128i first_pixel = _mm_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0);
  const __m128i last_pixel =
      _mm_setr_epi8(13, 14, 15, 13, 14, 15, 13, 14, 15, 13, 14, 15, 13, 14, 15, 13);
  __m128i carry =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 3)), first_pixel);
  for (; i + 16 <= size; i += 16) {
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i sum = _mm_add_epi8(stored, _mm_slli_si128(stored, 3));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 6));
    sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 12));
    const __m128i decoded = _mm_add_epi8(sum, carry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), decoded);
    carry = _mm_shuffle_epi8(decoded, last_pixel);
  }
  return i;
}
#endif

void UndoDelta(std::uint8_t* p, std::size_t from, std::size_t size) {
  std::size_t i = from;
#if defined(TSUMUGI_AVX2_KERNELS)
  if (HasAvx2()) {
    i = UndoDeltaAvx2(p, from, size);
  } else {
    i = UndoDeltaSse2(p, from, size);
  }
#elif defined(__SSE2__)
  i = UndoDeltaSse2(p, from, size);
#endif
  for (; i < size; ++i) p[i] = static_cast<std::uint8_t>(p[i] + p[i - 3]);
}

// `out` holds target + kLzSlack bytes. False when the stream ends early or refers back
// before the start. With `undo_delta`, the output is delta-filtered pixels: they are decoded
// in steps behind the decoder, as soon as no match can refer back to them, while they are still
// in cache.
bool LzExpand(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out, std::size_t target,
              bool undo_delta) {
  std::size_t i = 0;
  std::size_t o = 0;
  std::size_t undone = kPixelBytes;  // the first pixel is stored as it is
  for (;;) {
    const std::size_t stop =
        undo_delta ? std::min(target, o + kDeltaStep + kMaxGroupOutput) : target;
    const std::size_t start = o;
    if (!DecodeFastGroups<true>(in, in_size, i, out, o, stop)) return false;
    if (undo_delta && o > undone + kMaxDistance) {
      UndoDelta(out, undone, o - kMaxDistance);
      undone = o - kMaxDistance;
    }
    if (stop == target || o == start) break;
  }
  if (!DecodeFastGroups<false>(in, in_size, i, out, o, target)) return false;
  while (o < target) {
    if (i >= in_size) return false;
    const unsigned control = in[i++];
    if (!DecodeCheckedGroup(control, in, in_size, i, out, o, target)) return false;
  }
  if (undo_delta) UndoDelta(out, undone, target);
  return true;
}

// `out` holds target + kRunSlack bytes.
bool RunLengthExpand(const std::uint8_t* in, std::size_t in_size, std::uint8_t* out,
                     std::size_t target) {
  std::size_t j = 0;
  std::size_t o = 0;
  while (o < target) {
    if (j >= in_size) return false;
    const unsigned g = in[j++];
    if (!(g & 0x80)) {
      const std::size_t n = (g & 0x7F) + 1;
      if (in_size - j < n) return false;
      std::memcpy(out + o, in + j, n);
      j += n;
      o += n;
      continue;
    }
    if (j >= in_size) return false;
    std::size_t count = in[j++] + ((g & 0x1F) << 8) + 1;
    const std::size_t unit = ((g >> 5) & 3) + 1;
    if (in_size - j < unit) return false;
    // A run past the end is cut to whole units.
    if (count * unit > target - o) count = (target - o) / unit;
    if (count > 0) {
      std::memcpy(out + o, in + j, unit);
      CopyMatch(out + o + unit, unit, (count - 1) * unit);
    }
    j += unit;
    o += count * unit;
  }
  return true;
}

}  // namespace

std::optional<Picture> DecodePackedPicture(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPackedHeaderSize) return std::nullopt;
  const std::uint8_t* header = bytes.data();
  const std::uint8_t flags = header[2];
  const std::uint64_t lz_size = le::ReadU32(bytes, 4);
  const std::uint64_t run_size = le::ReadU32(bytes, 8);
  const int width = le::ReadU16(bytes, 12);
  const int height = le::ReadU16(bytes, 14);
  if (header[3] != 3 || width == 0 || height == 0) return std::nullopt;
  const std::uint64_t pixel_count = std::uint64_t(width) * height;
  if (pixel_count > kMaxPicturePixels) return std::nullopt;
  if (lz_size > bytes.size() - kPackedHeaderSize) return std::nullopt;

  const std::uint64_t picture_size = pixel_count * 3;
  const bool run_length = (flags & kPackedRunLengthFlag) != 0;
  const bool delta = (flags & kPackedDeltaFlag) != 0;
  const std::uint64_t lz_target = run_length ? run_size : picture_size;
  if (lz_target == 0 || lz_target > lz_size * kMaxLzExpansion) return std::nullopt;
  if (run_length && picture_size > run_size * kMaxRunExpansion) return std::nullopt;

  const std::uint8_t* lz = bytes.data() + kPackedHeaderSize;
  PixelBytes pixels;
  if (run_length) {
    PixelBytes runs(lz_target + kLzSlack);
    if (!LzExpand(lz, lz_size, runs.data(), lz_target, false)) return std::nullopt;
    pixels.resize(picture_size + kRunSlack);
    if (!RunLengthExpand(runs.data(), lz_target, pixels.data(), picture_size)) {
      return std::nullopt;
    }
  } else {
    pixels.resize(picture_size + kLzSlack);
    if (!LzExpand(lz, lz_size, pixels.data(), picture_size, delta)) return std::nullopt;
  }
  pixels.resize(picture_size);
  if (run_length && delta) UndoDelta(pixels.data(), kPixelBytes, pixels.size());

  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.stride = width * 3;
  picture.pixels = std::move(pixels);
  return picture;
}

}  // namespace tsumugi

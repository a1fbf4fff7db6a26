/*
 * Decodes block-coded WADY sounds to 16-bit PCM. DecodeWadyBlock checks the sizes before
 * allocating, then runs DecodeWadyChannel once for mono or once per side for stereo, each side
 * writing every second sample. A channel starts from a stored sample and follows codes that are
 * either one byte for one sample or two bytes for a ramp.
 */
#include "sound/wady_block.h"

#include <limits>

#include "core/little_endian.h"
#include "sound/wady_format.h"

namespace tsumugi {
namespace {

constexpr std::size_t kBlockPrefix = 10;  // unread value, code count, first sample

// Wraps as 16-bit arithmetic does: 32767 + 1 becomes -32768.
std::int16_t Wrap16(int value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Run samples stay between two 16-bit values; clamping only guards rounding at the extremes.
std::int16_t TruncateToSample(float x) {
  const int v = static_cast<int>(x);
  return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

}  // namespace

bool DecodeWadyChannel(std::span<const std::uint8_t> block, std::span<std::int16_t> output,
                       std::size_t step) {
  if (step == 0 || block.size() < kBlockPrefix || output.empty()) return false;
  const std::uint32_t count = le::ReadU32(block, 4);
  std::int16_t s = le::ReadI16(block, 8);
  const std::size_t end = block.size();
  const std::size_t capacity = output.size();
  std::size_t in = kBlockPrefix;
  std::size_t out = 0;
  output[out] = s;
  out += step;
  // The running sample returns to 0 when kWadyBlockTailCodes codes remain; a smaller count gets a
  // value that the 32-bit i cannot reach.
  const std::uint64_t reset_at = count >= kWadyBlockTailCodes
                                     ? count - kWadyBlockTailCodes
                                     : std::numeric_limits<std::uint64_t>::max();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i == reset_at) s = 0;
    if (in >= end) return false;
    const std::uint8_t c = block[in++];
    if (c & 1) {
      const unsigned v = c >> 1;
      // With bit 0x40 set the code is an absolute level in steps of 1024, wrapped: v 65 gives 1024
      // and v 127 gives -1024. Otherwise it selects a delta on s.
      s = (v & 0x40) ? Wrap16(static_cast<int>(v) * 1024) : Wrap16(s + kWadyBlockDeltas[v]);
      if (out >= capacity) return false;
      output[out] = s;
      out += step;
      continue;
    }
    if (in >= end) return false;
    const std::uint8_t c2 = block[in++];
    // The low four bits of a target are zero because c supplies only bits 4 to 7: c2 0x01 with c
    // 0x52 gives 336 and run-length index 1.
    const std::int16_t target = Wrap16(c2 * 256 + (c & 0xF0));
    const unsigned n = kWadyRunLengths[(c >> 1) & 7];
    // The run's last sample lands at out + (n - 1) * step; with capacity 8, step 2 and out 2, a
    // run of three just fits.
    if (out >= capacity || (capacity - 1 - out) / step < n - 1) return false;
    const float d = static_cast<float>(target - s) / static_cast<float>(n);
    float x = s;
    for (unsigned k = 0; k < n; ++k) {
      x += d;
      output[out] = TruncateToSample(x);
      out += step;
    }
    // Taking the exact target keeps the ramp's rounding error out of the next code.
    s = target;
  }
  return true;
}

std::optional<PcmSound> DecodeWadyBlock(std::span<const std::uint8_t> file) {
  const std::optional<WadyHeader> header = ParseWadyHeader(file);
  if (!header) return std::nullopt;
  const std::size_t channels = header->channels;
  const std::uint64_t coded = file.size() - kWadyHeaderSize;
  // Every code byte makes at most 128 samples, so a larger size is damage, not sound.
  const std::uint64_t samples = header->pcm_size / 2;
  if (samples > channels * (1 + 128 * coded)) return std::nullopt;

  PcmSound pcm;
  pcm.channels = static_cast<int>(channels);
  pcm.rate = static_cast<int>(header->format.samples_per_sec);
  pcm.samples.assign(samples, 0);
  const std::span<std::int16_t> out(pcm.samples);
  if (channels == 1) {
    if (!DecodeWadyChannel(file.subspan(kWadyHeaderSize), out, 1)) return std::nullopt;
  } else {
    // Left block length, left block, right block length, right block.
    const std::size_t left_start = kWadyHeaderSize + 4;
    if (file.size() < left_start + 4 || out.size() < 2) return std::nullopt;
    const std::size_t left_size = le::ReadU32(file, kWadyHeaderSize);
    if (left_size > file.size() - left_start - 4) return std::nullopt;
    // The right block's length is skipped unread: that block runs to the end of the file, and its
    // output starts at sample 1.
    const std::size_t right_start = left_start + left_size + 4;
    if (!DecodeWadyChannel(file.subspan(left_start, left_size), out, 2) ||
        !DecodeWadyChannel(file.subspan(right_start), out.subspan(1), 2)) {
      return std::nullopt;
    }
  }
  // A stereo size that ends in half a frame keeps only whole frames.
  pcm.samples.resize(pcm.frames() * channels);
  return pcm;
}

}  // namespace tsumugi

/*
 * Converts between WAV files and 16-bit samples in memory. Reading walks the chunks in file order,
 * remembering the format, the place of the first data chunk and an optional loop start, and
 * decodes samples only after the walk has ended. The format must come before the data, and it is
 * checked at once so that the later arithmetic can rely on it. Writing produces a fixed 44-byte
 * header followed by the samples, without any loop information.
 */
#include "sound/wav_io.h"

#include <cstring>

#include "core/little_endian.h"
#include "sound/wady_format.h"

namespace tsumugi {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Returns false so that ParseFormat can report and leave in one statement; ReadWav ignores the
// result and returns nothing instead.
bool Fail(std::string* error, std::string message) {
  if (error != nullptr) *error = std::move(message);
  return false;
}

struct FormatChunk {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
};

// Fills `fmt` before checking it, so its values are usable only when this returns true. `offset`
// serves just the error message.
bool ParseFormat(std::span<const std::uint8_t> chunk, std::size_t offset, FormatChunk& fmt,
                 std::string* error) {
  if (chunk.size() < 16) {
    return Fail(error, "fmt chunk at offset " + std::to_string(offset) + " is too short");
  }
  fmt.tag = le::ReadU16(chunk, 0);
  fmt.channels = le::ReadU16(chunk, 2);
  fmt.rate = le::ReadU32(chunk, 4);
  fmt.block_align = le::ReadU16(chunk, 12);
  fmt.bits = le::ReadU16(chunk, 14);
  // An extensible header names its real format in the first two bytes of the sub-format.
  if (fmt.tag == kFormatExtensible && chunk.size() >= 26) fmt.tag = le::ReadU16(chunk, 24);
  if (fmt.tag != kFormatPcm) {
    return Fail(error, "format tag " + std::to_string(fmt.tag) +
                           " is not integer PCM (only 8-bit and 16-bit PCM can be read)");
  }
  if (fmt.channels != 1 && fmt.channels != 2) {
    return Fail(error, std::to_string(fmt.channels) + " channels (only mono or stereo)");
  }
  if (fmt.bits != 8 && fmt.bits != 16) {
    return Fail(error, std::to_string(fmt.bits) + " bits per sample (only 8 or 16)");
  }
  // The same limits as ParseWadyHeader applies, so a rate accepted here is also accepted in a WADY
  // header.
  if (fmt.rate < kWadyMinRate || fmt.rate > kWadyMaxRate) {
    return Fail(error, "sample rate " + std::to_string(fmt.rate) + " Hz is out of range");
  }
  // ReadWav divides the data size by this value. The match, with channels and bits already
  // checked, means it is 1, 2 or 4 and never zero.
  if (fmt.block_align != fmt.channels * fmt.bits / 8) {
    return Fail(error, "block alignment " + std::to_string(fmt.block_align) +
                           " does not match the channels and sample size");
  }
  return true;
}

}  // namespace

// On success `loop_start` is overwritten, with nothing if there is no usable loop; on failure it
// is left as it was. An empty data chunk gives a sound without samples, not an error.
std::optional<PcmSound> ReadWav(std::span<const std::uint8_t> file, std::string* error,
                                std::optional<std::size_t>* loop_start) {
  const std::uint8_t* p = file.data();
  if (file.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    Fail(error, "not a RIFF WAVE file");
    return std::nullopt;
  }
  FormatChunk fmt;
  bool have_format = false;
  const std::uint8_t* data = nullptr;
  std::uint32_t data_size = 0;
  std::optional<std::uint32_t> loop;
  // Fewer than 8 bytes left at the end cannot hold a chunk header and are ignored.
  for (std::size_t offset = 12; offset + 8 <= file.size();) {
    const std::uint32_t size = le::ReadU32(file, offset + 4);
    const std::size_t body = offset + 8;
    // The loop condition ensures `body` is not past the end, so the subtraction cannot wrap.
    if (size > file.size() - body) {
      Fail(error, "chunk '" + std::string(reinterpret_cast<const char*>(p + offset), 4) +
                      "' at offset " + std::to_string(offset) + " claims " + std::to_string(size) +
                      " bytes but only " + std::to_string(file.size() - body) + " remain");
      return std::nullopt;
    }
    if (std::memcmp(p + offset, "fmt ", 4) == 0) {
      if (!ParseFormat(file.subspan(body, size), offset, fmt, error)) return std::nullopt;
      have_format = true;
    } else if (std::memcmp(p + offset, "data", 4) == 0 && data == nullptr) {
      if (!have_format) {
        Fail(error, "data chunk at offset " + std::to_string(offset) + " comes before fmt");
        return std::nullopt;
      }
      // Points into the caller's file without copying. It is non-null even for an empty chunk, so
      // null means that no data chunk has been met.
      data = p + body;
      data_size = size;
    } else if (std::memcmp(p + offset, "smpl", 4) == 0 && size >= 36 + 24 &&
               le::ReadU32(file, body + 28) > 0) {
      // The size test covers the 36 fixed bytes and one 24-byte loop record, so this read stays
      // inside the chunk.
      loop = le::ReadU32(file, body + 36 + 8);  // the first loop's start frame
    }
    // A chunk of 5 bytes advances by 6. If the last chunk lacks its padding byte, the offset lands
    // one past the end and the loop simply stops.
    offset = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (data == nullptr) {
    Fail(error, have_format ? "no data chunk" : "no fmt chunk");
    return std::nullopt;
  }
  PcmSound sound;
  sound.channels = fmt.channels;
  sound.rate = static_cast<int>(fmt.rate);
  // Drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames, or 4 samples.
  sound.samples.resize(data_size / fmt.block_align * fmt.channels);
  const std::span<const std::uint8_t> pcm(data, data_size);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    sound.samples[i] =
        fmt.bits == 8 ? static_cast<std::int16_t>((data[i] - 128) * 256) : le::ReadI16(pcm, 2 * i);
  }
  if (loop_start != nullptr) {
    *loop_start = std::nullopt;
    // Checked only now because the frame count is not known until the data has been measured. A
    // start at or past the end is dropped without failing the read.
    if (loop && *loop < sound.frames()) *loop_start = *loop;
  }
  return sound;
}

std::vector<std::uint8_t> WriteWav(const PcmSound& sound) {
  const std::uint32_t data_size = static_cast<std::uint32_t>(sound.samples.size() * 2);
  std::vector<std::uint8_t> out(44 + data_size);
  std::uint8_t* p = out.data();
  const WaveFormat format = Pcm16Format(sound.channels, sound.rate);
  std::memcpy(p, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  le::WriteU32(out, 4, 36 + data_size);
  // Writes the form type and the id of the format chunk together, filling bytes 8 to 15.
  std::memcpy(p + 8, "WAVEfmt ", 8);
  le::WriteU32(out, 16, 16);
  le::WriteU16(out, 20, format.format_tag);
  le::WriteU16(out, 22, format.channels);
  le::WriteU32(out, 24, format.samples_per_sec);
  le::WriteU32(out, 28, format.avg_bytes_per_sec);
  le::WriteU16(out, 32, format.block_align);
  le::WriteU16(out, 34, format.bits_per_sample);
  std::memcpy(p + 36, "data", 4);
  le::WriteU32(out, 40, data_size);
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    // The cast keeps the bit pattern, so -1 is stored as 0xFFFF. Two bytes per sample keep the
    // chunk even, so no padding is needed.
    le::WriteU16(out, 44 + 2 * i, static_cast<std::uint16_t>(sound.samples[i]));
  }
  return out;
}

}  // namespace tsumugi

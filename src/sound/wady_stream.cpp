/*
 * Turns one-byte codes into 16-bit samples, either for a whole file at once or piece by piece for
 * a looping stream. Both paths end in the same decoding function, whose left and right values must
 * be carried from one call to the next because most codes only add to them. The streaming decoder
 * is opened from a checked header, then repeatedly fetches at most one segment of codes from a
 * byte source, decodes it and moves its position on. At the end of the codes it takes up the
 * stored loop position together with the stored values.
 */
#include "sound/wady_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace tsumugi {
namespace {

inline std::int16_t Step(std::int16_t state, std::uint8_t b, int scale) {
  // Codes from 0x80 set the level and depend on the 16-bit wrap below for their sign: 0x82 gives
  // 66560, which wraps to 1024, and 0xFF gives 130560, which wraps to -512. A step that leaves the
  // range also wraps instead of clamping, and the encoder reproduces this.
  const int next = b >= 0x80 ? b * 512 : state + scale * kWadyStreamSteps[b];
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(next));
}

}  // namespace

bool DecodeWadyStream(std::span<const std::uint8_t> coded, std::span<std::int16_t> output,
                      int scale, std::int16_t& left, std::int16_t& right, int channels,
                      std::size_t frames, bool silent) {
  if (channels != 1 && channels != 2) return false;
  const std::size_t n = frames * static_cast<std::size_t>(channels);
  if (coded.size() < n || output.size() < n) return false;
  const std::uint8_t* in = coded.data();
  std::int16_t* out = output.data();
  std::int16_t l = left;
  std::int16_t r = right;
  if (channels == 1) {
    for (std::size_t i = 0; i < n; ++i) {
      // The state advances even when silent, so sound can resume later at the right level.
      l = Step(l, in[i], scale);
      out[i] = silent ? 0 : l;
    }
  } else {
    for (std::size_t i = 0; i < n; i += 2) {
      l = Step(l, in[i], scale);
      r = Step(r, in[i + 1], scale);
      out[i] = silent ? 0 : l;
      out[i + 1] = silent ? 0 : r;
    }
  }
  left = l;
  right = r;
  return true;
}

std::optional<PcmSound> DecodeWadyStreamFile(std::span<const std::uint8_t> file) {
  const std::optional<WadyHeader> header = ParseWadyHeader(file);
  if (!header) return std::nullopt;
  const std::uint64_t coded = file.size() - kWadyHeaderSize;
  // Widened before multiplying, so a damaged 32-bit frame count cannot overflow and slip past the
  // checks.
  const std::uint64_t needed = std::uint64_t{header->frame_count} * header->channels;
  // The PCM size may pad the sound with silence but never beyond two bytes per coded byte.
  if (needed > coded || header->pcm_size < 2 * needed || header->pcm_size > 2 * coded) {
    return std::nullopt;
  }
  PcmSound pcm;
  pcm.channels = header->channels;
  pcm.rate = static_cast<int>(header->format.samples_per_sec);
  // Rounds down to whole frames: a stereo size of 10 bytes is 5 samples, cut to 4. Samples past
  // the coded frames keep the zero set here.
  pcm.samples.assign(header->pcm_size / 2 / header->channels * header->channels, 0);
  std::int16_t left = 0;
  std::int16_t right = 0;
  // The result can be ignored because the checks above already ensure enough codes and enough
  // room.
  DecodeWadyStream(file.subspan(kWadyHeaderSize), pcm.samples, header->scale, left, right,
                   header->channels, header->frame_count);
  return pcm;
}

bool MemoryByteSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  // Comparing with the remainder avoids adding offset and length, a sum that could wrap round.
  if (offset > file_.size() || out.size() > file_.size() - offset) return false;
  if (out.empty()) return true;
  std::memcpy(out.data(), file_.data() + offset, out.size());
  return true;
}

bool FileRangeByteSource::Read(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > member_size_ || out.size() > member_size_ - offset) return false;
  if (out.empty()) return true;
  const auto bytes = ReadFileRange(path_, member_offset_ + offset, out.size());
  if (!bytes) return false;
  std::memcpy(out.data(), bytes->data(), out.size());
  return true;
}

WadyStreamDecoder::WadyStreamDecoder(const WadyHeader& header)
    : header_(header),
      coded_(static_cast<std::size_t>(header.frames_per_second) * header.channels) {}

std::optional<WadyStreamDecoder> WadyStreamDecoder::Open(std::span<const std::uint8_t> header_bytes,
                                                         std::uint64_t file_size) {
  const std::optional<WadyHeader> header = ParseWadyHeader(header_bytes);
  if (!header) return std::nullopt;
  const std::uint32_t channels = header->channels;
  // The segment length sizes the decoder's buffers, so it is bounded like a rate.
  if (header->frames_per_second == 0 || header->frames_per_second > kWadyMaxRate) {
    return std::nullopt;
  }
  if (file_size < kWadyHeaderSize || header->coded_length == 0 ||
      header->coded_length % channels != 0 || header->coded_length > file_size - kWadyHeaderSize) {
    return std::nullopt;
  }
  // The loop start must lie strictly before the end, so that at least one frame follows each jump
  // and Decode makes progress.
  if (header->loop_offset >= header->coded_length || header->loop_offset % channels != 0) {
    return std::nullopt;
  }
  return WadyStreamDecoder(*header);
}

void WadyStreamDecoder::JumpToLoopStart() {
  position_ = header_.loop_offset;
  left_ = header_.loop_left;
  right_ = header_.loop_right;
}

bool WadyStreamDecoder::Decode(WadyByteSource& source, std::span<std::int16_t> output,
                               std::size_t frames, std::int32_t& play_once) {
  const std::size_t channels = header_.channels;
  if (output.size() / channels < frames) return false;
  std::size_t done = 0;
  while (done < frames) {
    // Tested before decoding, so a request that ends exactly on the last frame does not jump yet;
    // the jump and the change of `play_once` wait until more frames are wanted.
    if (position_ >= header_.coded_length) {
      JumpToLoopStart();
      if (play_once == 1) play_once = 2;
    }
    const std::size_t left_in_file = (header_.coded_length - position_) / channels;
    // With 100 frames wanted, 30 left and a larger buffer, this pass takes 30 and the next one
    // takes 70 from the loop start, if the loop is that long.
    const std::size_t chunk = std::min({frames - done, left_in_file, coded_.size() / channels});
    const std::span<std::uint8_t> coded(coded_.data(), chunk * channels);
    // On failure the position stays at this chunk, but chunks decoded earlier in the call remain
    // in `output` and have already advanced the decoder.
    if (!source.Read(kWadyHeaderSize + position_, coded)) return false;
    DecodeWadyStream(coded, output.subspan(done * channels), header_.scale, left_, right_,
                     header_.channels, chunk, play_once >= 2);
    position_ += chunk * channels;
    done += chunk;
  }
  return true;
}

}  // namespace tsumugi

/*
 * Turns an Ogg Vorbis file held in memory into 16-bit PCM with long trailing silence cut. The
 * vorbisfile library pulls the bytes through callbacks that share one MemoryStream cursor, while
 * DecodeOgg collects samples until the data ends, fails or changes shape. The cursor and the bytes
 * must outlive the open file, which points at them until ov_clear.
 */
#include "sound/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "sound/wady_format.h"

namespace tsumugi {
namespace {

// Measured in bytes: 15000 samples (30000 bytes) are left untrimmed, 15001 are not.
constexpr std::size_t kTrimThresholdBytes = 30001;
// More than an hour of stereo; a stream that claims more is treated as damaged from there on.
constexpr std::size_t kMaxSamples = std::size_t{1} << 28;

struct MemoryStream {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

std::size_t ReadCallback(void* out, std::size_t size, std::size_t count, void* source) {
  auto* stream = static_cast<MemoryStream*>(source);
  if (size == 0 || count == 0) return 0;
  const std::size_t remaining = stream->bytes.size() - stream->position;
  // Whole items only, as with fread: 10 bytes left and a size of 4 give two items, and 2 bytes
  // stay unread.
  const std::size_t items = std::min(count, remaining / size);
  if (items == 0) return 0;
  std::memcpy(out, stream->bytes.data() + stream->position, items * size);
  stream->position += items * size;
  return items;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  auto* stream = static_cast<MemoryStream*>(source);
  const auto size = static_cast<ogg_int64_t>(stream->bytes.size());
  ogg_int64_t base = 0;
  if (origin == SEEK_CUR) {
    base = static_cast<ogg_int64_t>(stream->position);
  } else if (origin == SEEK_END) {
    base = size;
  } else if (origin != SEEK_SET) {
    return -1;
  }
  // Compared before adding, so that a huge offset cannot overflow. Landing exactly on the end is
  // allowed.
  if (offset < -base || offset > size - base) return -1;
  stream->position = static_cast<std::size_t>(base + offset);
  return 0;
}

int CloseCallback(void*) { return 0; }  // the bytes belong to the caller

long TellCallback(void* source) {
  return static_cast<long>(static_cast<MemoryStream*>(source)->position);
}

}  // namespace

std::size_t TrimmedSampleCount(std::span<const std::int16_t> samples) {
  const std::size_t total = samples.size() * 2;
  if (total < kTrimThresholdBytes) return samples.size();
  std::size_t kept = total;
  // Each pass drops four zero bytes, one stereo frame or two mono ones, and never goes below half
  // the sound: 20000 silent samples (40000 bytes) shrink to 10000.
  while (kept - 4 >= total / 2) {
    const std::size_t group = (kept - 4) / 2;
    if (samples[group] != 0 || samples[group + 1] != 0) break;
    kept -= 4;
  }
  return kept / 2;
}

std::optional<PcmSound> DecodeOgg(std::span<const std::uint8_t> member) {
  MemoryStream stream{member, 0};
  const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
  OggVorbis_File file;
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) < 0) return std::nullopt;

  const vorbis_info* info = ov_info(&file, -1);
  if (info == nullptr || (info->channels != 1 && info->channels != 2) ||
      info->rate < static_cast<long>(kWadyMinRate) ||
      info->rate > static_cast<long>(kWadyMaxRate)) {
    ov_clear(&file);
    return std::nullopt;
  }
  PcmSound pcm;
  pcm.channels = info->channels;
  pcm.rate = static_cast<int>(info->rate);
  const ogg_int64_t total = ov_pcm_total(&file, -1);
  // The stream's own length only sizes the reservation; the cap keeps a false one from asking for
  // more than 2^28 samples.
  if (total > 0) {
    pcm.samples.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(total) * pcm.channels, kMaxSamples));
  }

  // The decoded bytes are copied straight into 16-bit samples, so they must come in the machine's
  // own order.
  const int big_endian = std::endian::native == std::endian::big ? 1 : 0;
  char buffer[8192];
  int link = 0;
  while (pcm.samples.size() < kMaxSamples) {
    const long got = ov_read(&file, buffer, sizeof buffer, big_endian, 2, 1, &link);
    // A hole is a gap in the data that decoding can pass; the end or another error stops the loop
    // and keeps what was decoded.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    // A chained stream may change shape; samples of another shape would play as noise.
    const vorbis_info* link_info = ov_info(&file, link);
    if (link_info == nullptr || link_info->channels != pcm.channels ||
        link_info->rate != info->rate) {
      break;
    }
    const std::size_t count = static_cast<std::size_t>(got) / 2;
    const std::size_t old_size = pcm.samples.size();
    pcm.samples.resize(old_size + count);
    std::memcpy(pcm.samples.data() + old_size, buffer, count * 2);
  }
  ov_clear(&file);

  // Whole frames first: trimming removes samples in pairs, so a stereo sound then still ends on a
  // full frame.
  pcm.samples.resize(pcm.frames() * pcm.channels);
  pcm.samples.resize(TrimmedSampleCount(pcm.samples));
  return pcm;
}

}  // namespace tsumugi

/*
 * Turns PCM into a complete Ogg Vorbis file held in memory. EncodeOgg checks its input, then
 * drives one encoder in a fixed order: Start writes the header pages, Write feeds the samples and
 * signals the end, and Take hands over the bytes. Drain and Append carry finished packets into
 * pages and pages into bytes_.
 */
#include "sound/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "sound/encode_checks.h"

namespace tsumugi {
namespace {

constexpr int kChunkFrames = 1024;

// Owns the encoder's state so every return path releases it.
class VorbisEncoder {
 public:
  VorbisEncoder() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~VorbisEncoder() {
    // Start can fail before the block or stream state exists, so the flags limit clearing to what
    // was set up; info_ goes last because dsp_ points to it.
    if (stream_ready_) ogg_stream_clear(&stream_);
    if (blocks_ready_) {
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  // A copy would share the library's heap pointers and clear them twice.
  VorbisEncoder(const VorbisEncoder&) = delete;
  VorbisEncoder& operator=(const VorbisEncoder&) = delete;

  bool Start(int channels, int rate, float quality, int serial) {
    if (vorbis_encode_init_vbr(&info_, channels, rate, quality) != 0) return false;
    vorbis_comment_add_tag(&comment_, "ENCODER", "tsumugi-tool");
    if (vorbis_analysis_init(&dsp_, &info_) != 0) return false;
    vorbis_block_init(&dsp_, &block_);
    blocks_ready_ = true;
    ogg_stream_init(&stream_, serial);
    stream_ready_ = true;
    ogg_packet header, comments, codebooks;
    // A Vorbis decoder needs these three packets first and in this order.
    vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &header);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // Audio starts on a fresh page, as players expect.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
    return true;
  }

  void Write(const PcmSound& sound) {
    const std::size_t frames = sound.frames();
    for (std::size_t start = 0; start < frames; start += kChunkFrames) {
      const int count = static_cast<int>(std::min<std::size_t>(kChunkFrames, frames - start));
      float** buffer = vorbis_analysis_buffer(&dsp_, count);
      for (int c = 0; c < sound.channels; ++c) {
        for (int i = 0; i < count; ++i) {
          // Scales to the range from -1 up to just under 1: -32768 becomes -1.0 and 16384 becomes
          // 0.5.
          buffer[c][i] = sound.samples[(start + i) * sound.channels + c] / 32768.0f;
        }
      }
      vorbis_analysis_wrote(&dsp_, count);
      Drain();
    }
    // Zero frames tells the library that the input has ended; without it the last blocks and the
    // end-of-stream mark would not come out.
    vorbis_analysis_wrote(&dsp_, 0);
    Drain();
  }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Append(const ogg_page& page) {
    bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
    bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
  }

  // One write can complete several blocks or none, so the loops run until the library has nothing
  // more to give.
  void Drain() {
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        // The last packet marks the end of the stream, which makes pageout close its page.
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
      }
    }
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  bool blocks_ready_ = false;
  bool stream_ready_ = false;
  std::vector<std::uint8_t> bytes_;
};

// FNV-1a taken over 16-bit samples instead of bytes. The cast stops -1 from entering as
// 0xFFFFFFFF, and the mask keeps the result non-negative; with no samples it is 18652613.
int SerialFor(const PcmSound& sound) {
  std::uint32_t hash = 2166136261u;
  for (std::int16_t s : sound.samples) hash = (hash ^ static_cast<std::uint16_t>(s)) * 16777619u;
  return static_cast<int>(hash & 0x7FFFFFFF);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeOgg(const PcmSound& sound, float quality,
                                                   std::string* error) {
  if (!CheckEncodable(sound, error)) return std::nullopt;
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(quality >= -0.1f && quality <= 1.0f)) {
    if (error != nullptr) *error = "quality must lie between -0.1 and 1.0";
    return std::nullopt;
  }
  VorbisEncoder encoder;
  if (!encoder.Start(sound.channels, sound.rate, quality, SerialFor(sound))) {
    if (error != nullptr) {
      *error = "the Vorbis encoder has no mode for " + std::to_string(sound.channels) +
               " channels at " + std::to_string(sound.rate) + " Hz";
    }
    return std::nullopt;
  }
  encoder.Write(sound);
  return encoder.Take();
}

}  // namespace tsumugi

/*
 * Keeps a looping mixer channel supplied by decoding into the parts already played. Start hands
 * over a full ring, and Poll then refills from next_segment_ up to the segment being heard. Polls
 * must come less than four segments apart, since a whole lap looks like no movement.
 */
#include "sound/music_ring.h"

#include <array>

namespace tsumugi {

bool MusicRing::Start(Mixer& mixer, MixerChannel channel, std::unique_ptr<WadyByteSource> source,
                      std::uint64_t file_size, int volume, std::int32_t& play_once) {
  std::array<std::uint8_t, kWadyHeaderSize> header;
  if (!source || !source->Read(0, header)) return false;
  std::optional<WadyStreamDecoder> decoder = WadyStreamDecoder::Open(header, file_size);
  if (!decoder) return false;
  const std::size_t segment_frames = decoder->segment_frames();
  PcmSound ring;
  ring.channels = decoder->channels();
  ring.rate = decoder->rate();
  ring.samples.resize(kSegments * segment_frames * ring.channels);
  if (!decoder->Decode(*source, ring.samples, kSegments * segment_frames, play_once)) return false;

  // The old music is given up only here, so a failure above leaves it playing.
  if (decoder_) mixer.Stop(channel_);
  decoder_ = std::move(decoder);
  source_ = std::move(source);
  channel_ = channel;
  next_segment_ = 0;
  segment_.assign(segment_frames * ring.channels, 0);
  mixer.Play(channel, std::move(ring), volume, true);
  return true;
}

bool MusicRing::Poll(Mixer& mixer, std::int32_t& play_once) {
  if (!decoder_) return true;
  const std::size_t segment_frames = decoder_->segment_frames();
  const int playing = static_cast<int>(mixer.PlayPosition(channel_) / segment_frames) % kSegments;
  // With next_segment_ at 3 and playback in 1, segments 3 and 0 are refilled and 1 is left alone.
  while (next_segment_ != playing) {
    if (!decoder_->Decode(*source_, segment_, segment_frames, play_once)) {
      Stop(mixer);
      return false;
    }
    mixer.WriteFrames(channel_, next_segment_ * segment_frames, segment_);
    next_segment_ = (next_segment_ + 1) % kSegments;
  }
  return true;
}

void MusicRing::Stop(Mixer& mixer) {
  // Without a decoder the channel may carry another sound, which must play on.
  if (decoder_) mixer.Stop(channel_);
  decoder_.reset();
  source_.reset();
}

}  // namespace tsumugi

#pragma once
// Movie files through FFmpeg: the first video stream decoded on the caller's clock and the
// first audio stream resampled to 44.1 kHz stereo. Only the one file named is ever read: the
// engine opens it and hands FFmpeg its bytes, and any further file or address a container
// refers to is refused.

#include <cstdint>
#include <filesystem>
#include <memory>

namespace tsumugi {

class MovieDecoder {
 public:
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Nothing when the file cannot be read, holds no video stream, or its first frame does not
  // decode.
  static std::unique_ptr<MovieDecoder> Open(const std::filesystem::path& file);

  int width() const;
  int height() const;
  bool has_audio() const;
  // The start of the current frame on the movie's clock.
  std::uint32_t frame_ms() const;

  // Decodes up to movie time `ms`; the last frame due by then becomes current. False once the
  // last frame has had its time or a packet fails to decode.
  bool AdvanceTo(std::uint32_t ms);

  // The current frame scaled to `width` x `height` into 24-bit BGR rows.
  void ScaleInto(std::uint8_t* bgr, int width, int height, int stride);

  // No sound will be read: its packets are dropped unread instead of piling up decoded.
  void DiscardAudio();

  // Up to `frames` interleaved stereo frames of the sound, decoded ahead as needed; fewer once
  // the sound has ended.
  std::size_t ReadAudio(std::int16_t* stereo, std::size_t frames);

 private:
  struct State;
  explicit MovieDecoder(std::unique_ptr<State> state);
  std::unique_ptr<State> s_;
};

}  // namespace tsumugi

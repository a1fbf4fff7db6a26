#pragma once
// Movie files: the first video stream decoded on the caller's clock and the first audio stream
// resampled to 44.1 kHz stereo. Only the one file named is ever read: the engine opens it and
// hands the decoder its bytes, and any further file or address a container refers to is
// refused. The decoding lives in the movie module (platform/movie_module.h), loaded by the first
// Open.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tsumugi {

class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Nothing when the file cannot be read, holds no video stream, or its first frame does not
  // decode. When movies cannot be decoded at all (the movie module does not load), also
  // nothing, with the reason in `error`; otherwise `error` is not touched.
  static std::unique_ptr<MovieDecoder> Open(const std::filesystem::path& file,
                                            std::string* error = nullptr);

  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual bool has_audio() const = 0;
  // The start of the current frame on the movie's clock.
  virtual std::uint32_t frame_ms() const = 0;

  // Decodes up to movie time `ms`; the last frame due by then becomes current. False once the
  // last frame has had its time or a packet fails to decode.
  virtual bool AdvanceTo(std::uint32_t ms) = 0;

  // The current frame scaled to `width` x `height` into 24-bit BGR rows.
  virtual void ScaleInto(std::uint8_t* bgr, int width, int height, int stride) = 0;

  // No sound will be read: its packets are dropped unread instead of piling up decoded.
  virtual void DiscardAudio() = 0;

  // Up to `frames` interleaved stereo frames of the sound, decoded ahead as needed; fewer once
  // the sound has ended.
  virtual std::size_t ReadAudio(std::int16_t* stereo, std::size_t frames) = 0;

 protected:
  MovieDecoder() = default;
};

}  // namespace tsumugi

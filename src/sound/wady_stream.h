#pragma once
// The WADY streaming codec of music and animation sound: one byte per sample that either sets
// the level or adds a scaled step. Music is decoded a segment at a time from its file and loops
// from a stored point with stored decoder values, so a long track never sits in memory whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "sound/pcm.h"
#include "sound/wady_format.h"

namespace tsumugi {

// Decodes `frames` frames (left byte first in stereo) from `coded` into `output`; `left` and
// `right` carry the decoder between calls. While `silent`, the decoder runs but writes zeros.
// False, with nothing written, when `coded` or `output` is shorter than the run or `channels`
// is not 1 or 2.
bool DecodeWadyStream(std::span<const std::uint8_t> coded, std::span<std::int16_t> output,
                      int scale, std::int16_t& left, std::int16_t& right, int channels,
                      std::size_t frames, bool silent = false);

// Decodes a whole streaming-codec file at once (an animation's one-shot sound). Nothing when
// the header is damaged or its counts do not fit the file.
std::optional<PcmSound> DecodeWadyStreamFile(std::span<const std::uint8_t> file);

// Where a music stream's bytes come from; offsets count from the start of the WADY file.
class WadyByteSource {
 public:
  virtual ~WadyByteSource() = default;
  virtual bool Read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// A WADY file already in memory (an animation stream, a test).
class MemoryByteSource final : public WadyByteSource {
 public:
  explicit MemoryByteSource(std::span<const std::uint8_t> file) : file_(file) {}
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> file_;
};

// A WADY member inside an archive file, read a piece at a time.
class FileRangeByteSource final : public WadyByteSource {
 public:
  FileRangeByteSource(std::filesystem::path path, std::uint64_t member_offset,
                      std::uint64_t member_size)
      : path_(std::move(path)), member_offset_(member_offset), member_size_(member_size) {}
  bool Read(std::uint64_t offset, std::span<std::uint8_t> out) override;

 private:
  std::filesystem::path path_;
  std::uint64_t member_offset_;
  std::uint64_t member_size_;
};

// Decoder state of one playing music stream.
class WadyStreamDecoder {
 public:
  // Checks the header (the first 48 bytes of a file of `file_size` bytes): the coded data must
  // lie inside the file and hold whole frames, and the loop start must fall on a frame inside it.
  static std::optional<WadyStreamDecoder> Open(std::span<const std::uint8_t> header_bytes,
                                               std::uint64_t file_size);

  const WadyHeader& header() const { return header_; }
  int channels() const { return header_.channels; }
  int rate() const { return static_cast<int>(header_.format.samples_per_sec); }
  std::size_t segment_frames() const { return header_.frames_per_second; }
  std::uint64_t position() const { return position_; }  // coded bytes from the data start

  // Decodes the next `frames` frames into `output`. Reaching the end of the coded data, the
  // decoder goes on from the loop start with the stored decoder values, as often as needed
  // even when the loop is shorter than the request; there a `play_once` of 1 becomes 2, and
  // while it is 2 or more the samples are silent. False when the source cannot be read.
  bool Decode(WadyByteSource& source, std::span<std::int16_t> output, std::size_t frames,
              std::int32_t& play_once);

  // Continues from the loop start with the stored decoder values.
  void JumpToLoopStart();

 private:
  explicit WadyStreamDecoder(const WadyHeader& header);

  WadyHeader header_;
  std::uint64_t position_ = 0;
  std::int16_t left_ = 0;
  std::int16_t right_ = 0;
  std::vector<std::uint8_t> coded_;  // one segment of coded bytes
};

}  // namespace tsumugi

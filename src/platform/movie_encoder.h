#pragma once
// Writing small movie files (MPEG-1 video and MPEG-1 Layer II sound in an MPEG program
// stream), which every FFmpeg build decodes: the tool's `movie` command and the tests' clips.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace tsumugi {

struct MovieSpec {
  int width = 320;  // even
  int height = 240;
  int fps = 25;  // one of the MPEG-1 rates: 24, 25, 30, 50, 60
  int frame_count = 0;
  // Fills frame `index` as 24-bit BGR rows of `stride` bytes.
  std::function<void(int index, std::uint8_t* bgr, int stride)> draw;
  std::span<const std::int16_t> sound;  // 44.1 kHz interleaved stereo; may be empty
};

// False, with `error`, when the movie's settings are refused, the file cannot be written or the
// movie module (platform/movie_module.h) does not load.
bool WriteMovie(const std::filesystem::path& path, const MovieSpec& spec, std::string* error);

}  // namespace tsumugi

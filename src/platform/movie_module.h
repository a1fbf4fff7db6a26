#pragma once
// The movie decoder and encoder, with FFmpeg behind them, form a shared module of their own that
// the first movie loads: linked into the programs, FFmpeg's libraries (and the hundred-odd
// libraries they pull in) would cost every launch tens of milliseconds. The module lies next to
// the program in the build tree and in lib/tsumugi/ beside the installed bin/.

#include <filesystem>
#include <string>

#include "platform/movie_decoder.h"
#include "platform/movie_encoder.h"

namespace tsumugi {

inline constexpr const char* kMovieModuleFile = "libtsumugi-movie.so";
inline constexpr const char* kMovieModuleEntry = "tsumugi_movie_module";
// Raised whenever the table or a type it passes changes: a module of another build is refused.
inline constexpr int kMovieModuleVersion = 1;

// What the module's entry point returns. Both sides are built together, so C++ types cross.
struct MovieModule {
  int version;
  // Owned by the caller; nullptr as MovieDecoder::Open describes.
  MovieDecoder* (*open_decoder)(const std::filesystem::path& file);
  bool (*write_movie)(const std::filesystem::path& path, const MovieSpec& spec, std::string* error);
};

}  // namespace tsumugi

extern "C" {
using TsumugiMovieModuleEntry = const tsumugi::MovieModule* (*)();
}

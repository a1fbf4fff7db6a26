#pragma once
// The movie module's decoder (see platform/movie_decoder.h for what it does).

#include <filesystem>

#include "platform/movie_decoder.h"

namespace tsumugi {

// Owned by the caller; nullptr as MovieDecoder::Open describes.
MovieDecoder* OpenFfmpegMovieDecoder(const std::filesystem::path& path);

}  // namespace tsumugi

#pragma once
// The movie module's encoder (see platform/movie_encoder.h for what it writes).

#include <filesystem>
#include <string>

#include "platform/movie_encoder.h"

namespace tsumugi {

bool WriteFfmpegMovie(const std::filesystem::path& path, const MovieSpec& spec, std::string* error);

}  // namespace tsumugi

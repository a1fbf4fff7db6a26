#pragma once
// A movie of `@movie` while it plays over the game screen.

#include <cstdint>
#include <memory>
#include <string>

#include "image/picture.h"
#include "platform/movie_decoder.h"

namespace tsumugi {

// Timer ticks (about a second) before a click or the movie's end may close it.
inline constexpr int kMovieStartTag = 20;

struct MoviePlayback {
  std::unique_ptr<MovieDecoder> decoder;
  std::string file;  // as the script named it
  int tag = 0;       // 0: no movie; counts down to 1 on the timer
  std::uint32_t start_ms = 0;
  std::uint32_t position_ms = 0;
  bool ended = false;  // the streams ended or failed
  PixelRect area;      // where the frames go on the screen
};

}  // namespace tsumugi

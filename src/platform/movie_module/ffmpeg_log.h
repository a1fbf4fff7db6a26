#pragma once
// FFmpeg's own log would print a damaged file's every fault on the terminal: the movie code
// keeps it to fatal errors.

extern "C" {
#include <libavutil/log.h>
}

namespace tsumugi {

inline void QuietFfmpegLog() {
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);
    return true;
  }();
  (void)quiet;
}

}  // namespace tsumugi

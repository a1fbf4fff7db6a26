#pragma once
// The pacing of frame animations: frames are due d ms apart from the start, and a late frame
// skips as many whole durations as the player is behind instead of slowing down.

#include <cstdint>

namespace tsumugi {

struct FrameStep {
  std::int64_t sleep_ms = 0;  // until the next frame is due; 0: none
  int advance = 1;            // frames to move on
  int skipped = 0;            // frames passed over without drawing
};

// `late` is how far behind its due time frame i was drawn; `duration` (d) is at least 1.
inline FrameStep NextFrameStep(std::int64_t late, int duration) {
  FrameStep step;
  if (late > duration) {
    step.skipped = static_cast<int>(late / duration);
    step.sleep_ms = duration - late % duration;
    step.advance = step.skipped + 1;
  } else {
    step.sleep_ms = duration - late;
  }
  return step;
}

// @animq keeps its schedule in microseconds per frame: 33 ms is a thirtieth of a second and
// 15 ms stands for fifteen frames a second.
inline std::int64_t DoubledFrameMicros(int duration) {
  if (duration == 33) return 33333;
  if (duration == 15) return 66666;
  return std::int64_t{duration} * 1000;
}

}  // namespace tsumugi

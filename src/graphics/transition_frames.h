#pragma once
// The transition catalogue as pure frame functions, and its timing as data.
//
// A transition is a run of frame positions 0 .. frame_count - 1. Drawing position i writes the
// whole frame into the output picture from the old picture (the saved display) and the new one
// (the display); it depends on nothing but the job and i, so positions may be skipped. The last
// position is always the whole new picture, so the screen never keeps a partial blend.
//
// How RunTransition drives a job (the frame clock, abort request and S019 live there):
//
//   job := PrepareTransition(setup, random)      // or PrepareCrossFade / PrepareShortFade
//   RestartFrameClock
//   i := 0
//   while i < job.frame_count:
//     start := now
//     DrawTransitionFrame(job, saved display, display, i, PB); present PB
//     if i = job.frame_count - 1: stop
//     if job.abortable and an abort request is set:
//       DrawTransitionFrame(job, ..., job.frame_count - 1, PB); present;
//       S019 := 1 if job.marks_abort; stop
//     kPerPeriod:     i := min(i + WaitFrameSlot(job.interval_ms), job.frame_count - 1)
//     kFixedInterval: WaitUntil(start + job.interval_ms); i := i + 1
//     kSleepAfter:    Sleep(job.interval_ms); ProcessMessages; i := i + 1
//
// A job with frame_count 0 (transition 0) draws nothing at all.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

// One row of the speed table that S016 selects: the fade step added to the blend weight per
// period, the fade period, and the frame interval T of the geometric transitions.
struct TransitionSpeed {
  int step = 4;
  int period_ms = 8;
  int frame_ms = 20;
};

inline constexpr std::array<TransitionSpeed, 17> kTransitionSpeeds{{
    {4, 8, 20},
    {32, 4, 1},
    {32, 8, 2},
    {32, 12, 3},
    {16, 8, 5},
    {16, 12, 8},
    {8, 8, 12},
    {8, 12, 16},
    {4, 8, 20},
    {4, 10, 30},
    {4, 12, 40},
    {2, 8, 60},
    {2, 12, 70},
    {1, 8, 80},
    {1, 12, 100},
    {1, 16, 120},
    {1, 20, 140},
}};

// The row for S016; values outside 0..16 use row 0.
TransitionSpeed SpeedRow(int speed_index);

// The transition that really runs for a requested number: negative numbers are the short
// cross-fade 1, and fast graphics or skip mode turn everything into the cut 4.
int EffectiveTransition(int number, bool fast_graphics, bool skip_mode);

enum class FramePacing {
  kPerPeriod,      // late frames are skipped so the duration holds
  kFixedInterval,  // every frame is drawn, each at least interval_ms after the last began
  kSleepAfter,     // every frame is drawn, then the runner sleeps interval_ms
};

// What a transition reads besides its two pictures.
struct TransitionSetup {
  int number = 1;           // as returned by EffectiveTransition
  int speed_index = 0;      // S016
  int overlay_layer = 250;  // S020 and S021, which size the iris of transition 7
  int overlay_x = 550;
  const Picture* wipe_mask = nullptr;  // the @wipeset picture, for transition 5
};

using RandomSource = std::function<std::uint32_t()>;

enum class TransitionEffect {
  kNone,
  kCut,
  kFade,
  kMaskWipe,
  kStrips,
  kIris,
  kTiles,
  kRows,
  kColumns,
  kSquares,
  kMosaic,
  kSoftWipe,
  kSegments,
  kWave,
  kDiagonal,
  kDither,
  kDoors,
  kPush,
  kZoom,
  kSlideLeft,
  kSlideRight,
};

struct TransitionJob {
  // How the runner paces the frames.
  int number = 0;
  TransitionEffect effect = TransitionEffect::kNone;
  int frame_count = 0;
  int interval_ms = 0;
  FramePacing pacing = FramePacing::kPerPeriod;
  bool abortable = true;     // a click or close request ends it with the new picture
  bool marks_abort = false;  // ending early sets S019

  // What the frames are drawn from; filled by the Prepare functions.
  int fade_start = 0;                          // blend weight of position 0 of a fade
  int fade_step = 0;                           // weight added per position (also the wipe's step)
  int dissolve_steps = 16;                     // transition 17
  std::array<std::uint8_t, 100> tile_order{};  // transition 8
  std::vector<std::uint16_t> segment_split;    // transition 14: split column of each row
  std::vector<std::uint16_t> segment_rank;     // and each segment's place in the order
  Picture wipe_mask;                           // transition 5, at screen size
  Picture work;                                // scratch of transition 5's thresholded mask
  std::vector<std::uint8_t> row_work;          // scratch rows
};

// Plans transition setup.number. Only transitions 8 and 14 draw random numbers.
TransitionJob PrepareTransition(const TransitionSetup& setup, const RandomSource& random);

// The basic cross-fade: weights 0, step, 2 step, ... below 257, one per period_ms.
TransitionJob PrepareCrossFade(int step, int period_ms);

// The fade that ends the sepia effects: weights 48, 56, ... below 256 every 20 ms; it cannot
// be cut short.
TransitionJob PrepareShortFade();

// Writes frame `position` (clamped to the job's positions) into out. All three pictures must be
// at least the game screen's size; only that area is read and written. Returns false, drawing
// nothing, when a picture is too small or the job has no frames.
bool DrawTransitionFrame(TransitionJob& job, const Picture& old_picture, const Picture& new_picture,
                         int position, Picture& out);

// The paced duration in ms when no frame runs late: the waits between the positions.
int TransitionDurationMs(const TransitionJob& job);

}  // namespace tsumugi

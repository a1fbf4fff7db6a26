#pragma once
// Making animation members from whole frames, and whole frames back from a member: what the
// authoring tool's `anim` and `unpack --png` do.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "graphics/animation_member.h"
#include "image/picture.h"

namespace tsumugi {

struct AnimationBuildOptions {
  int duration_ms = 33;
  int quality = 90;    // of the JPEG frames
  int key_every = 30;  // frames between forced key frames, so JPEG losses cannot pile up
  int block = 16;      // partial rectangles are widened to this grid
  // A change covering more than this share of the frame is stored as a key frame.
  double partial_limit = 0.5;
};

// How each frame is stored: kind and, for partial frames, the changed rectangle.
struct FramePlan {
  int kind = kKeyFrame;
  PixelRect area;  // the whole frame for key frames; empty for repeats
};

// Frame 0 is a key frame; a frame equal to the one before is a repeat; a frame that differs in
// a small area is a partial frame of that area's bounding box on the block grid; every other
// frame, and every `key_every`-th, is a key frame. All frames have the size of frame 0.
std::vector<FramePlan> PlanAnimationFrames(std::span<const Picture> frames,
                                           const AnimationBuildOptions& options);

// The member for the frames (all of one size) and a sound file (may be empty). Nothing, with
// `error`, for no frames, frames of different sizes or more than the format takes.
std::optional<std::vector<std::uint8_t>> BuildAnimation(std::span<const Picture> frames,
                                                        std::span<const std::uint8_t> sound,
                                                        const AnimationBuildOptions& options,
                                                        std::string* error);

struct UnpackedAnimation {
  AnimationHeader header;
  std::vector<Picture> frames;      // as the screen shows each one, the size of the first key
  std::vector<std::uint8_t> sound;  // the sound block as stored
};

// Every frame of a member composed as the player shows it on time. Nothing for a member that
// is damaged or does not begin with a key frame.
std::optional<UnpackedAnimation> UnpackAnimation(std::span<const std::uint8_t> member);

}  // namespace tsumugi

#pragma once
// The animation member of the animation archives: a header, five frame tables, JPEG frames
// and an optional sound block, all at offsets from the member's start.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tsumugi {

enum AnimationFrameKind : int { kKeyFrame = 0, kPartialFrame = 1, kRepeatFrame = 2 };

struct AnimationFrame {
  int kind = kKeyFrame;  // any other number counts as a repeat: nothing new to draw
  int x = 0;             // partial frames: offset from the animation's origin
  int y = 0;
  std::uint32_t offset = 0;  // the JPEG, from the member's start
  std::uint32_t size = 0;
};

struct AnimationHeader {
  int duration_ms = 0;
  int width = 0;  // the frame size of @animq
  int height = 0;
  std::uint32_t sound_size = 0;  // 0: no sound
  std::uint32_t sound_offset = 0;
  std::vector<AnimationFrame> frames;
};

inline constexpr std::size_t kAnimationHeaderBytes = 24;
// About an hour at 30 frames a second; a larger count is a damaged header.
inline constexpr std::uint32_t kMaxAnimationFrames = 100000;
// Sounds up to this size are read whole; larger ones stream from the archive.
inline constexpr std::uint32_t kMaxWholeAnimationSound = 3999999;

// Bytes of the header and tables of an animation of `frame_count` frames.
std::size_t AnimationTablesSize(std::uint32_t frame_count);

// Reads the header and tables from the first bytes of a member of `member_size` bytes. Nothing
// when the count is 0 or above the bound, the duration is 0 or negative, the tables are cut
// short, or a key or partial frame or the sound block reaches past the member.
std::optional<AnimationHeader> ParseAnimationHeader(std::span<const std::uint8_t> bytes,
                                                    std::uint64_t member_size);

// The frames whose drawing leaves the picture of frame `index` whole: the last key frame at or
// before it, then the partial frames after that key frame up to `index`. Empty when no key
// frame comes first.
std::vector<int> FramesRebuilding(const AnimationHeader& header, int index);

// What frame `i` draws, in order, when `skipped` frames before it were passed over: a key
// frame itself; a partial frame itself unless frames were skipped (it would patch a picture
// that missed its predecessors); a repeat frame after skips the key frames passed over, walking
// back from i - 1 and stopping at the first partial frame, so the earliest ends on top.
std::vector<int> FramesToDraw(const AnimationHeader& header, int i, int skipped);

// A whole member from its parts: each frame's JPEG in `jpegs` (empty for repeat frames) and
// the sound file (may be empty). The frames' offsets and sizes are filled in.
std::vector<std::uint8_t> EncodeAnimationMember(AnimationHeader header,
                                                const std::vector<std::vector<std::uint8_t>>& jpegs,
                                                std::span<const std::uint8_t> sound);

}  // namespace tsumugi

// Arbitrary bytes as an animation member: a header that reads must keep every drawn frame and
// the sound inside the member, and the frames drawn at any step must exist.

#include "graphics/animation_member.h"

#include <cstdint>
#include <cstdlib>
#include <span>

#include "graphics/animation_builder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> member(data, size);
  const auto header = tsumugi::ParseAnimationHeader(member, size);
  if (!header) return 0;
  Check(header->duration_ms > 0 && !header->frames.empty());
  Check(header->sound_size == 0 ||
        std::uint64_t{header->sound_offset} + header->sound_size <= size);
  const int n = static_cast<int>(header->frames.size());
  for (int i = 0; i < n; ++i) {
    const tsumugi::AnimationFrame& frame = header->frames[static_cast<std::size_t>(i)];
    if (frame.kind == tsumugi::kKeyFrame || frame.kind == tsumugi::kPartialFrame) {
      Check(std::uint64_t{frame.offset} + frame.size <= size);
    }
    for (const int k : tsumugi::FramesToDraw(*header, i, i % 5)) Check(k >= 0 && k <= i);
  }
  for (const int k : tsumugi::FramesRebuilding(*header, n - 1)) Check(k >= 0 && k < n);
  if (n <= 64) tsumugi::UnpackAnimation(member);
  return 0;
}

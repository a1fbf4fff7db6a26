/*
 * Turns a run of equal-sized pictures into one animation member, and a member back into full
 * pictures. Planning compares each source frame with its predecessor to choose how it is stored;
 * building checks the input, encodes the planned areas as JPEG and passes them on with the sound
 * to be laid out. Unpacking draws each decoded JPEG onto one running screen and copies that screen
 * out after every frame.
 */
#include "graphics/animation_builder.h"

#include <algorithm>
#include <cstring>

#include "image/jpeg_decoder.h"
#include "image/jpeg_encoder.h"
#include "image/picture_copy.h"

namespace tsumugi {
namespace {

bool SameSize(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height;
}

// The bounding box of the pixels that differ; empty when none do.
PixelRect ChangedArea(const Picture& before, const Picture& after) {
  // The box starts inside out, so the first differing pixel sets both sides, and x1 still at -1
  // means no pixel differed. Its corners are inclusive: changes in columns 3 to 7 give a width of
  // 5.
  int x0 = after.width, y0 = after.height, x1 = -1, y1 = -1;
  for (int y = 0; y < after.height; ++y) {
    const std::uint8_t* a = before.Row(y);
    const std::uint8_t* b = after.Row(y);
    if (std::memcmp(a, b, static_cast<std::size_t>(after.stride)) == 0) continue;
    y0 = std::min(y0, y);
    y1 = y;
    for (int x = 0; x < after.width; ++x) {
      if (std::memcmp(a + 3 * x, b + 3 * x, 3) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Rounds left and top down, right and bottom up, then cuts at the frame's edge. With block 16, x
// 20 and width 10 become x 16 and width 16, as 45 / 16 * 16 is 32.
PixelRect OnGrid(PixelRect r, int block, int width, int height) {
  const int x0 = r.x / block * block;
  const int y0 = r.y / block * block;
  const int x1 = std::min(width, (r.x + r.width + block - 1) / block * block);
  const int y1 = std::min(height, (r.y + r.height + block - 1) / block * block);
  return {x0, y0, x1 - x0, y1 - y0};
}

Picture Cut(const Picture& from, PixelRect area) {
  Picture part(area.width, area.height);
  CopyArea(from, area, part, 0, 0);
  return part;
}

}  // namespace

std::vector<FramePlan> PlanAnimationFrames(std::span<const Picture> frames,
                                           const AnimationBuildOptions& options) {
  std::vector<FramePlan> plans;
  const int block = std::max(1, options.block);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Picture& frame = frames[i];
    const PixelRect whole{0, 0, frame.width, frame.height};
    // Settled before any comparison, so with key_every 30 frame 30 is a key frame even if nothing
    // changed. Frame 0 must be caught here because the comparison reads frames[i - 1].
    const bool forced = i == 0 || (options.key_every > 0 && i % options.key_every == 0);
    if (forced) {
      plans.push_back({kKeyFrame, whole});
      continue;
    }
    const PixelRect changed = ChangedArea(frames[i - 1], frame);
    if (changed.width == 0) {
      plans.push_back({kRepeatFrame, {}});
      continue;
    }
    const PixelRect area = OnGrid(changed, block, frame.width, frame.height);
    // Measured after widening to the grid. A share equal to the limit stays partial: 320x480 of
    // 640x480 is exactly 0.5.
    const double share = double(area.width) * area.height / (double(frame.width) * frame.height);
    if (share > options.partial_limit) {
      plans.push_back({kKeyFrame, whole});
    } else {
      plans.push_back({kPartialFrame, area});
    }
  }
  return plans;
}

std::optional<std::vector<std::uint8_t>> BuildAnimation(std::span<const Picture> frames,
                                                        std::span<const std::uint8_t> sound,
                                                        const AnimationBuildOptions& options,
                                                        std::string* error) {
  const auto fail = [error](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  if (frames.empty()) return fail("no frames");
  if (frames.size() > kMaxAnimationFrames) return fail("more frames than an animation takes");
  if (options.duration_ms <= 0) return fail("the frame duration must be above 0 ms");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!SameSize(frames[i], frames[0]) || frames[i].empty()) {
      return fail("frame " + std::to_string(i) + " is not the size of the first frame");
    }
  }
  AnimationHeader header;
  header.duration_ms = options.duration_ms;
  header.width = frames[0].width;
  header.height = frames[0].height;
  std::vector<std::vector<std::uint8_t>> jpegs;
  for (const FramePlan& plan : PlanAnimationFrames(frames, options)) {
    // Each pass adds one entry to `jpegs`, an empty one for a repeat, so its size is the current
    // frame's index and the list stays aligned with header.frames.
    const std::size_t i = jpegs.size();
    header.frames.push_back({plan.kind, plan.kind == kPartialFrame ? plan.area.x : 0,
                             plan.kind == kPartialFrame ? plan.area.y : 0, 0, 0});
    jpegs.push_back(plan.kind == kRepeatFrame
                        ? std::vector<std::uint8_t>{}
                        : EncodeJpeg(Cut(frames[i], plan.area), options.quality));
  }
  std::vector<std::uint8_t> member = EncodeAnimationMember(header, jpegs, sound);
  // The size is known only once the member is assembled; on failure the finished bytes are
  // dropped.
  if (member.size() > 0x7FFFFFFFu) return fail("the animation is larger than an archive takes");
  return member;
}

std::optional<UnpackedAnimation> UnpackAnimation(std::span<const std::uint8_t> member) {
  auto header = ParseAnimationHeader(member, member.size());
  // Parsing refuses a count of 0, so frames[0] exists. A partial frame in first place would have
  // no screen to patch.
  if (!header || header->frames[0].kind != kKeyFrame) return std::nullopt;
  UnpackedAnimation out;
  Picture screen;
  for (const AnimationFrame& frame : header->frames) {
    if (frame.kind == kKeyFrame || frame.kind == kPartialFrame) {
      const auto picture = DecodeJpeg(member.subspan(frame.offset, frame.size));
      if (!picture) return std::nullopt;
      if (frame.kind == kKeyFrame) {
        if (screen.empty()) screen = Picture(picture->width, picture->height);
        CopyArea(*picture, {0, 0, picture->width, picture->height}, screen, 0, 0);
      } else {
        CopyArea(*picture, {0, 0, picture->width, picture->height}, screen, frame.x, frame.y);
      }
    }
    // A repeat draws nothing, so it gets another copy of the screen as the previous frame left it.
    out.frames.push_back(screen);
  }
  if (header->sound_size != 0) {
    const auto sound = member.subspan(header->sound_offset, header->sound_size);
    out.sound.assign(sound.begin(), sound.end());
  }
  out.header = std::move(*header);
  return out;
}

}  // namespace tsumugi

/*
 * Reads and writes the binary layout of an animation member, and works out which stored frames
 * must be drawn to show a given one. Parsing and encoding use the same table positions, so a
 * change to one has to be made in the other. The two drawing functions work on a parsed header
 * alone and return frame indices without touching JPEG data.
 */
#include "graphics/animation_member.h"

#include "core/little_endian.h"

namespace tsumugi {
namespace {

// Testing the offset first keeps the subtraction from wrapping, and no sum can overflow. In a
// member of 100 bytes, offset 90 takes size 10 but not 11.
bool InsideMember(std::uint64_t offset, std::uint64_t size, std::uint64_t member_size) {
  return offset <= member_size && size <= member_size - offset;
}

}  // namespace

// Each frame takes 14 bytes: three 2-byte fields and two 4-byte ones. Ten frames need 24 + 140 =
// 164 bytes.
std::size_t AnimationTablesSize(std::uint32_t frame_count) {
  return kAnimationHeaderBytes + std::size_t{14} * frame_count;
}

std::optional<AnimationHeader> ParseAnimationHeader(std::span<const std::uint8_t> bytes,
                                                    std::uint64_t member_size) {
  if (bytes.size() < kAnimationHeaderBytes) return std::nullopt;
  const std::uint32_t n = le::ReadU32(bytes, 0);
  if (n == 0 || n > kMaxAnimationFrames || bytes.size() < AnimationTablesSize(n)) {
    return std::nullopt;
  }
  AnimationHeader h;
  h.duration_ms = le::ReadI32(bytes, 4);
  h.width = le::ReadI32(bytes, 8);
  h.height = le::ReadI32(bytes, 12);
  h.sound_size = le::ReadU32(bytes, 16);
  h.sound_offset = le::ReadU32(bytes, 20);
  if (h.duration_ms <= 0) return std::nullopt;
  if (h.sound_size != 0 && !InsideMember(h.sound_offset, h.sound_size, member_size)) {
    return std::nullopt;
  }
  // The tables lie one after another, not interleaved by frame. For n = 10 the kinds start at 24,
  // x at 44, y at 64, offsets at 84 and sizes at 124.
  h.frames.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    AnimationFrame& frame = h.frames[i];
    frame.kind = le::ReadU16(bytes, kAnimationHeaderBytes + 2 * i);
    frame.x = le::ReadI16(bytes, kAnimationHeaderBytes + 2 * n + 2 * i);
    frame.y = le::ReadI16(bytes, kAnimationHeaderBytes + 4 * n + 2 * i);
    frame.offset = le::ReadU32(bytes, kAnimationHeaderBytes + 6 * n + 4 * i);
    frame.size = le::ReadU32(bytes, kAnimationHeaderBytes + 10 * n + 4 * i);
    // Offset and size of other kinds are not checked, so they must not be used to read data.
    const bool drawn = frame.kind == kKeyFrame || frame.kind == kPartialFrame;
    if (drawn && !InsideMember(frame.offset, frame.size, member_size)) return std::nullopt;
  }
  return h;
}

// `index` must be below the frame count. Kinds key, partial, repeat, partial with index 3 give 0,
// 1, 3.
std::vector<int> FramesRebuilding(const AnimationHeader& header, int index) {
  int key = index;
  while (key >= 0 && header.frames[static_cast<std::size_t>(key)].kind != kKeyFrame) --key;
  if (key < 0) return {};
  std::vector<int> draws{key};
  for (int i = key + 1; i <= index; ++i) {
    if (header.frames[static_cast<std::size_t>(i)].kind == kPartialFrame) draws.push_back(i);
  }
  return draws;
}

std::vector<int> FramesToDraw(const AnimationHeader& header, int i, int skipped) {
  const auto kind = [&header](int k) { return header.frames[static_cast<std::size_t>(k)].kind; };
  if (kind(i) == kKeyFrame) return {i};
  if (kind(i) == kPartialFrame) return skipped == 0 ? std::vector<int>{i} : std::vector<int>{};
  std::vector<int> draws;
  for (int k = i - 1; k >= i - skipped && k >= 0; --k) {
    if (kind(k) == kPartialFrame) break;
    if (kind(k) == kKeyFrame) draws.push_back(k);
  }
  return draws;
}

std::vector<std::uint8_t> EncodeAnimationMember(AnimationHeader header,
                                                const std::vector<std::vector<std::uint8_t>>& jpegs,
                                                std::span<const std::uint8_t> sound) {
  const auto n = static_cast<std::uint32_t>(header.frames.size());
  // Room for header and tables is reserved first, so the first JPEG starts right behind them: at
  // 52 for two frames. The tables are filled last, once appending has settled the offsets.
  std::vector<std::uint8_t> out(AnimationTablesSize(n));
  for (std::uint32_t i = 0; i < n; ++i) {
    AnimationFrame& frame = header.frames[i];
    const std::vector<std::uint8_t>& jpeg = jpegs[i];
    frame.offset = static_cast<std::uint32_t>(out.size());
    frame.size = static_cast<std::uint32_t>(jpeg.size());
    out.insert(out.end(), jpeg.begin(), jpeg.end());
  }
  header.sound_size = static_cast<std::uint32_t>(sound.size());
  header.sound_offset = sound.empty() ? 0 : static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), sound.begin(), sound.end());

  le::WriteU32(out, 0, n);
  le::WriteU32(out, 4, static_cast<std::uint32_t>(header.duration_ms));
  le::WriteU32(out, 8, static_cast<std::uint32_t>(header.width));
  le::WriteU32(out, 12, static_cast<std::uint32_t>(header.height));
  le::WriteU32(out, 16, header.sound_size);
  le::WriteU32(out, 20, header.sound_offset);
  for (std::uint32_t i = 0; i < n; ++i) {
    const AnimationFrame& frame = header.frames[i];
    le::WriteU16(out, kAnimationHeaderBytes + 2 * i, static_cast<std::uint16_t>(frame.kind));
    le::WriteU16(out, kAnimationHeaderBytes + 2 * n + 2 * i, static_cast<std::uint16_t>(frame.x));
    le::WriteU16(out, kAnimationHeaderBytes + 4 * n + 2 * i, static_cast<std::uint16_t>(frame.y));
    le::WriteU32(out, kAnimationHeaderBytes + 6 * n + 4 * i, frame.offset);
    le::WriteU32(out, kAnimationHeaderBytes + 10 * n + 4 * i, frame.size);
  }
  return out;
}

}  // namespace tsumugi

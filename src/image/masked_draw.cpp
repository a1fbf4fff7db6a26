/*
 * Blends one picture onto another, weighting each colour byte by the mask byte at the matching
 * position. The entry points differ in where colour and mask lie and in how they treat edges; each
 * checks its pictures, works out a visible rectangle and hands it to one shared row loop. Unsound
 * pictures or an empty rectangle end the call with the target untouched.
 */
#include "image/masked_draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace tsumugi {
namespace {

// Where a w x h source lands on the target, after clipping.
struct Placement {
  int source_x = 0;
  int source_y = 0;
  int target_x = 0;
  int target_y = 0;
  int width = 0;
  int height = 0;
};

// The last row needs only its pixel bytes, not the full stride, so a buffer without trailing
// padding passes.
bool Sound(const Picture& p) {
  return p.width > 0 && p.height > 0 && p.stride >= p.width * 3 &&
         p.pixels.size() >= std::size_t(p.stride) * (p.height - 1) + std::size_t(p.width) * 3;
}

// Sums use 64 bits so that x + w cannot overflow. With x = -5, w = 20 and a target 100 wide,
// columns 0 to 14 are drawn from source column 5 on. `out` is written only on success.
bool Clip(const Picture& target, int x, int y, int w, int h, Placement& out) {
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + w, target.width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + h, target.height);
  if (right - left < 1 || bottom - top < 1) return false;
  out.source_x = static_cast<int>(left - x);
  out.source_y = static_cast<int>(top - y);
  out.target_x = static_cast<int>(left);
  out.target_y = static_cast<int>(top);
  out.width = static_cast<int>(right - left);
  out.height = static_cast<int>(bottom - top);
  return true;
}

// Shifting by 8 divides by 256, not 255, so both ends lose a little: d = 200 with m = 0 gives
// 51000 >> 8 = 199, and s = 255 with m = 255 gives 254.
inline std::uint8_t Mix(unsigned d, unsigned s, unsigned m) {
  return static_cast<std::uint8_t>((d * (255 - m) + s * m) >> 8);
}

// `d` must not overlap `s` or `m`, as __restrict promises; `s` and `m` may share a picture because
// both are only read.
void BlendRow(std::uint8_t* __restrict d, const std::uint8_t* __restrict s,
              const std::uint8_t* __restrict m, int pixels) {
  const std::size_t bytes = std::size_t(pixels) * 3;
  std::size_t n = 0;
  for (; n + 24 <= bytes; n += 24) {
    std::uint64_t group[3];
    std::memcpy(group, m + n, 24);
    if ((group[0] | group[1] | group[2]) == 0) continue;
    std::uint8_t mixed[24];
    for (int k = 0; k < 24; ++k) mixed[k] = Mix(d[n + k], s[n + k], m[n + k]);
    // Mixing went to a buffer so that groups with an all-zero mask can stay unwritten; Mix would
    // lower their nonzero bytes by one.
    for (int g = 0; g < 3; ++g) {
      if (group[g] != 0) std::memcpy(d + n + 8 * g, mixed + 8 * g, 8);
    }
  }
  for (; n < bytes; ++n) d[n] = Mix(d[n], s[n], m[n]);
}

// Blends the placed area; colour and mask start at their own origins.
void BlendPlaced(Picture& target, const Placement& at, const Picture& colour, int colour_x,
                 int colour_y, const Picture& mask, int mask_x, int mask_y) {
  for (int row = 0; row < at.height; ++row) {
    std::uint8_t* d = target.Row(at.target_y + row) + std::size_t(at.target_x) * 3;
    const std::uint8_t* s =
        colour.Row(colour_y + at.source_y + row) + std::size_t(colour_x + at.source_x) * 3;
    const std::uint8_t* m =
        mask.Row(mask_y + at.source_y + row) + std::size_t(mask_x + at.source_x) * 3;
    BlendRow(d, s, m, at.width);
  }
}

}  // namespace

void BlendMaskedSideBySide(Picture& target, int x, int y, const Picture& picture) {
  if (!Sound(target) || !Sound(picture)) return;
  // An odd width leaves its last column unused: 7 gives colour in columns 0 to 2 and mask in 3 to
  // 5.
  const int half = picture.width / 2;
  Placement at;
  if (half < 1 || !Clip(target, x, y, half, picture.height, at)) return;
  BlendPlaced(target, at, picture, 0, 0, picture, half, 0);
}

void BlendMaskedStacked(Picture& target, int x, int y, const Picture& picture) {
  if (!Sound(target) || !Sound(picture)) return;
  const int half = picture.height / 2;
  if (half < 1 || x < 0 || y < 0 || std::int64_t{x} + picture.width > target.width ||
      std::int64_t{y} + half > target.height) {
    return;
  }
  const Placement at{0, 0, x, y, picture.width, half};
  BlendPlaced(target, at, picture, 0, 0, picture, 0, half);
}

void BlendMaskedSeparate(Picture& target, const Picture& colour, const Picture& mask, int x,
                         int y) {
  if (!Sound(target) || !Sound(colour) || !Sound(mask)) return;
  Placement at;
  if (!Clip(target, x, y, std::min(colour.width, mask.width), std::min(colour.height, mask.height),
            at)) {
    return;
  }
  BlendPlaced(target, at, colour, 0, 0, mask, 0, 0);
}

void BlendMaskedArea(Picture& target, int x, int y, const Picture& picture, PixelRect area,
                     int mask_x, int mask_y) {
  if (!Sound(target) || !Sound(picture)) return;
  // Columns c and rows r whose colour, mask and target pixels all exist.
  const auto span = [](std::int64_t length, std::initializer_list<std::pair<std::int64_t, int>> at,
                       std::int64_t& first, std::int64_t& last) {
    first = 0;
    last = length;
    for (const auto& [origin, limit] : at) {
      // Index c is valid where 0 <= origin + c < limit. Origin -3 raises the start to 3; origin 10
      // with limit 40 caps the end at 30.
      first = std::max(first, -origin);
      last = std::min(last, limit - origin);
    }
    return last > first;
  };
  std::int64_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  if (!span(area.width, {{area.x, picture.width}, {mask_x, picture.width}, {x, target.width}}, c0,
            c1) ||
      !span(area.height, {{area.y, picture.height}, {mask_y, picture.height}, {y, target.height}},
            r0, r1)) {
    return;
  }
  const Placement at{static_cast<int>(c0),      static_cast<int>(r0),
                     static_cast<int>(x + c0),  static_cast<int>(y + r0),
                     static_cast<int>(c1 - c0), static_cast<int>(r1 - r0)};
  // The area and mask origins may be negative here; adding c0 and r0 brings each first column and
  // row to 0 or more.
  BlendPlaced(target, at, picture, area.x, area.y, picture, mask_x, mask_y);
}

}  // namespace tsumugi

/*
 * Copies, scales and fills 24-bit pictures in place without blending, silently dropping pixels
 * that fall outside either picture; CopyArea clips once and hands whole rows to CopyRows, while
 * StretchArea tests each row and pixel as it goes.
 */
#include "image/picture_copy.h"

#include <algorithm>
#include <cstring>

namespace tsumugi {

void CopyArea(const Picture& from, PixelRect area, Picture& to, int dx, int dy) {
  // Work in 64 bits so that no script-given coordinate can overflow the clipping.
  const long long x0 =
      std::max({0LL, static_cast<long long>(area.x), -static_cast<long long>(dx) + area.x});
  // The last bound is the source row that lands on target row 0: with area.y 10 and dy -4 it is
  // 14, so the first four rows are dropped.
  const long long y0 =
      std::max({0LL, static_cast<long long>(area.y), -static_cast<long long>(dy) + area.y});
  const long long x1 =
      std::min({static_cast<long long>(area.x) + area.width, static_cast<long long>(from.width),
                static_cast<long long>(to.width) - dx + area.x});
  const long long y1 =
      std::min({static_cast<long long>(area.y) + area.height, static_cast<long long>(from.height),
                static_cast<long long>(to.height) - dy + area.y});
  // Also catches zero or negative sizes, which would turn into huge counts in the unsigned casts
  // below.
  if (x0 >= x1 || y0 >= y1) return;
  CopyRows(from.Row(static_cast<int>(y0)) + x0 * 3, static_cast<std::size_t>(from.stride),
           to.Row(static_cast<int>(y0 - area.y + dy)) + (x0 - area.x + dx) * 3,
           static_cast<std::size_t>(to.stride), static_cast<std::size_t>(x1 - x0) * 3,
           static_cast<std::size_t>(y1 - y0));
}

void StretchArea(const Picture& from, PixelRect area, Picture& to, PixelRect into) {
  if (area.width <= 0 || area.height <= 0 || into.width <= 0 || into.height <= 0) return;
  const auto source = [](int start, int size, int into_size, int i) {
    // Multiplying before dividing keeps the fraction until the end: 2 pixels stretched to 5 read
    // offsets 0, 0, 0, 1, 1. As i stays below into_size, the offset stays below size.
    return start + static_cast<long long>(i) * size / into_size;
  };
  for (int y = 0; y < into.height; ++y) {
    const long long from_y = source(area.y, area.height, into.height, y);
    const long long to_y = static_cast<long long>(into.y) + y;
    // Must precede the Row calls, which do no range check and take an int.
    if (from_y < 0 || from_y >= from.height || to_y < 0 || to_y >= to.height) continue;
    const std::uint8_t* src = from.Row(static_cast<int>(from_y));
    std::uint8_t* dst = to.Row(static_cast<int>(to_y));
    for (int x = 0; x < into.width; ++x) {
      const long long from_x = source(area.x, area.width, into.width, x);
      const long long to_x = static_cast<long long>(into.x) + x;
      if (from_x < 0 || from_x >= from.width || to_x < 0 || to_x >= to.width) continue;
      std::memcpy(dst + to_x * 3, src + from_x * 3, 3);
    }
  }
}

void FillPicture(Picture& picture, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  std::uint8_t* p = picture.pixels.data();
  // Adding to i, not subtracting from the unsigned size, keeps an empty picture from wrapping the
  // bound.
  for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
    p[i] = blue;
    p[i + 1] = green;
    p[i + 2] = red;
  }
}

}  // namespace tsumugi

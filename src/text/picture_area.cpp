/*
 * Copies rectangles of three-byte pixels between pictures, cut to what both contain. Pasting a
 * whole picture is the same copy with its full size, and a copy within one picture takes its own
 * path row by row.
 */
#include "text/picture_area.h"

#include <algorithm>
#include <cstring>

#include "image/picture_copy.h"

namespace tsumugi {

void CopyPictureArea(const Picture& source, int sx, int sy, Picture& target, int dx, int dy, int w,
                     int h) {
  // Columns c and rows r of the area are copied where both ends lie inside their pictures;
  // 64-bit so that no offset from a layout value overflows.
  const long long x0 = std::max({0LL, -static_cast<long long>(sx), -static_cast<long long>(dx)});
  const long long y0 = std::max({0LL, -static_cast<long long>(sy), -static_cast<long long>(dy)});
  // The columns run from x0 up to but not including x1. For a source 100 wide pasted at dx 600
  // into a target 640 wide, x1 is 40, so 40 columns are copied. At dx -10, x0 is 10 and source
  // column 10 lands in target column 0.
  const long long x1 =
      std::min({static_cast<long long>(w), static_cast<long long>(source.width) - sx,
                static_cast<long long>(target.width) - dx});
  const long long y1 =
      std::min({static_cast<long long>(h), static_cast<long long>(source.height) - sy,
                static_cast<long long>(target.height) - dy});
  const long long width = x1 - x0;
  const long long height = y1 - y0;
  // Empty pictures, negative sizes and areas wholly outside end here, before a row pointer is
  // formed.
  if (width <= 0 || height <= 0) return;
  if (&source != &target) {
    CopyRows(source.Row(static_cast<int>(sy + y0)) + (sx + x0) * 3,
             static_cast<std::size_t>(source.stride),
             target.Row(static_cast<int>(dy + y0)) + (dx + x0) * 3,
             static_cast<std::size_t>(target.stride), static_cast<std::size_t>(width) * 3,
             static_cast<std::size_t>(height));
    return;
  }
  for (long long r = 0; r < height; ++r) {
    const std::uint8_t* from = source.Row(static_cast<int>(sy + y0 + r)) + (sx + x0) * 3;
    std::uint8_t* to = target.Row(static_cast<int>(dy + y0 + r)) + (dx + x0) * 3;
    // Within one picture the two spans of a row may overlap, which memmove allows.
    std::memmove(to, from, static_cast<std::size_t>(width) * 3);
  }
}

void PastePicture(const Picture& source, Picture& target, int dx, int dy) {
  CopyPictureArea(source, 0, 0, target, dx, dy, source.width, source.height);
}

}  // namespace tsumugi

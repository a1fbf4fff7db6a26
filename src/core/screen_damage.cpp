#include "core/screen_damage.h"

#include <algorithm>

namespace tsumugi {
namespace {

long long Area(const PixelRect& r) { return static_cast<long long>(r.width) * r.height; }

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width);
  const int y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Touch(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
         b.y <= a.y + a.height;
}

// Merging pays when the union covers little besides the two: copying a few spare pixels is
// cheaper than one more rectangle's setup.
bool WorthMerging(const PixelRect& a, const PixelRect& b) {
  constexpr long long kSparePixels = 2048;
  return Touch(a, b) && Area(Union(a, b)) <= Area(a) + Area(b) + kSparePixels;
}

}  // namespace

void ScreenDamage::Add(PixelRect area) {
  const long long x0 = std::max(0LL, static_cast<long long>(area.x));
  const long long y0 = std::max(0LL, static_cast<long long>(area.y));
  const long long x1 = std::min<long long>(width_, static_cast<long long>(area.x) + area.width);
  const long long y1 = std::min<long long>(height_, static_cast<long long>(area.y) + area.height);
  if (x1 <= x0 || y1 <= y0) return;
  PixelRect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
              static_cast<int>(y1 - y0)};
  // A merged rectangle may now reach others, so merge until nothing more joins.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = rects_.begin(); it != rects_.end(); ++it) {
      if (WorthMerging(*it, r)) {
        r = Union(*it, r);
        rects_.erase(it);
        merged = true;
        break;
      }
    }
  }
  rects_.push_back(r);
  if (rects_.size() > kMaxRects) {
    PixelRect box = rects_.front();
    for (const PixelRect& other : rects_) box = Union(box, other);
    rects_.assign(1, box);
  }
}

}  // namespace tsumugi

#pragma once
// The parts of the game screen changed since the last present: a few rectangles, so that a
// typed character or the click-wait mark costs the platform its own pixels, not the screen's.

#include <vector>

#include "image/picture.h"

namespace tsumugi {

class ScreenDamage {
 public:
  // Rectangles beyond this many are folded into their bounding box.
  static constexpr std::size_t kMaxRects = 8;

  explicit ScreenDamage(int screen_width, int screen_height)
      : width_(screen_width), height_(screen_height) {
    AddWhole();
  }

  // Adds `area`, clipped to the screen. Touching or overlapping rectangles whose union wastes
  // little become one, so a line typed cell by cell stays a single rectangle.
  void Add(PixelRect area);
  void AddWhole() { Add(PixelRect{0, 0, width_, height_}); }
  bool Empty() const { return rects_.empty(); }
  const std::vector<PixelRect>& Rects() const { return rects_; }
  void Clear() { rects_.clear(); }

 private:
  int width_;
  int height_;
  std::vector<PixelRect> rects_;  // disjoint is not promised; each is inside the screen
};

}  // namespace tsumugi

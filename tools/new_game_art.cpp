#include "new_game_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace tsumugi::tool {
namespace {

struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 255;
};

// Paints every pixel from `paint`; the alpha is kept only when `with_alpha`.
PngPicture Draw(int width, int height, bool with_alpha,
                const std::function<Rgba(int x, int y)>& paint) {
  PngPicture png;
  png.picture = Picture(width, height);
  if (with_alpha) png.alpha.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = png.picture.Row(y);
    for (int x = 0; x < width; ++x) {
      const Rgba c = paint(x, y);
      row[x * 3] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
      row[x * 3 + 1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
      row[x * 3 + 2] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
      if (with_alpha) {
        png.alpha[static_cast<std::size_t>(y) * width + x] =
            static_cast<std::uint8_t>(std::clamp(c.a, 0, 255));
      }
    }
  }
  return png;
}

Rgba Mix(Rgba a, Rgba b, double t) {
  const auto lerp = [t](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * t)); };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

// How far (x, y) lies inside a rectangle with round corners: < 0 outside, in pixels.
double Inside(int x, int y, int width, int height, int radius) {
  const double cx = std::clamp<double>(x + 0.5, radius, width - radius);
  const double cy = std::clamp<double>(y + 0.5, radius, height - radius);
  const double dx = x + 0.5 - cx;
  const double dy = y + 0.5 - cy;
  const double edge = std::min({x + 0.5, y + 0.5, width - x - 0.5, height - y - 0.5});
  if (dx == 0 && dy == 0) return edge;
  return radius - std::sqrt(dx * dx + dy * dy);
}

// A rounded panel: a fill that brightens towards the top, a border, clear outside.
PngPicture Panel(int width, int height, int radius, Rgba top, Rgba bottom, Rgba border) {
  return Draw(width, height, true, [=](int x, int y) {
    const double inside = Inside(x, y, width, height, radius);
    if (inside <= 0) return Rgba{0, 0, 0, 0};
    Rgba c = inside < 2.5 ? border : Mix(top, bottom, static_cast<double>(y) / height);
    if (inside < 1) c.a = static_cast<int>(c.a * inside);
    return c;
  });
}

PngPicture TitleBackground() {
  // A dawn sky over a line of hills, with a few threads across it.
  return Draw(800, 600, false, [](int x, int y) {
    const double hill = 470 + 30 * std::sin(x / 90.0) + 12 * std::sin(x / 23.0);
    if (y > hill) return Mix({70, 92, 80}, {36, 52, 46}, (y - hill) / (600 - hill));
    for (const int thread : {150, 168, 186}) {
      if (std::abs(y - thread - 8 * std::sin(x / 120.0 + thread)) < 1.2) return Rgba{250, 236, 210};
    }
    return Mix({64, 84, 150}, {246, 190, 150}, y / hill);
  });
}

PngPicture RoomBackground() {
  // A plain room: a wall with a window, and a wooden floor.
  return Draw(800, 600, false, [](int x, int y) {
    if (y >= 430)
      return (x / 100 + (y - 430) / 40) % 2 == 0 ? Rgba{150, 106, 70} : Rgba{138, 96, 62};
    const bool frame = x >= 470 && x < 700 && y >= 90 && y < 300;
    if (frame && x >= 480 && x < 690 && y >= 100 && y < 290) {
      return x == 585 || y == 195 ? Rgba{120, 90, 60}
                                  : Mix({150, 200, 240}, {220, 236, 250}, (y - 100) / 190.0);
    }
    if (frame) return Rgba{120, 90, 60};
    return Mix({232, 222, 200}, {206, 192, 168}, y / 430.0);
  });
}

// Eight frames of a small triangle that bobs, side by side.
PngPicture ClickWaitMark() {
  constexpr int kFrame = 24;
  return Draw(8 * kFrame, kFrame, true, [](int x, int y) {
    const int frame = x / kFrame;
    const int lift = static_cast<int>(std::lround(3 * std::sin(frame * 3.14159265 / 4)));
    const int fx = x % kFrame - 12;
    const int fy = y - 7 + lift;
    const bool inside = fy >= 0 && fy < 10 && std::abs(fx) * 10 <= (10 - fy) * 7;
    return inside ? Rgba{250, 240, 220} : Rgba{0, 0, 0, 0};
  });
}

}  // namespace

std::vector<TemplatePicture> DrawTemplatePictures() {
  const Rgba indigo_top{44, 56, 100, 210};
  const Rgba indigo_bottom{20, 26, 54, 220};
  const Rgba line{214, 196, 160, 255};
  return {
      {"opaque/TITLE.png", TitleBackground()},
      {"opaque/ROOM.png", RoomBackground()},
      // The message window's skin, its name plate and the choice plates (normal, lit).
      {"stacked/sys_tw.png", Panel(760, 170, 12, indigo_top, indigo_bottom, line)},
      {"stacked/sys_np.png", Panel(200, 34, 8, {80, 70, 120, 230}, {50, 44, 86, 230}, line)},
      {"stacked/sys_sw.png", Panel(480, 44, 10, {60, 72, 120, 220}, {32, 40, 76, 220}, line)},
      {"stacked/sys_sw2.png",
       Panel(480, 44, 10, {196, 120, 70, 235}, {150, 80, 40, 235}, {255, 236, 200, 255})},
      {"stacked/sys_clickw.png", ClickWaitMark()},
  };
}

}  // namespace tsumugi::tool

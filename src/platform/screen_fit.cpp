/*
 * Places the game screen inside a window area and converts points both ways. FitGameScreen yields
 * the placed rectangle that the other functions take as their frame of reference. Products are
 * formed in 64 bits before dividing, and window-to-game rounds down while game-to-window rounds
 * up.
 */
#include "platform/screen_fit.h"

#include <algorithm>
#include <cstdint>

namespace tsumugi {
namespace {

// Integer floor division that also rounds negative quotients down.
int FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division truncates toward zero: -1 / 800 gives 0, and this step makes it -1.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

// Negating twice turns floor into ceiling: 7 / 2 becomes -FloorDiv(-7, 2) = 4.
int CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

int ToGame(int window, int origin, int placed_size, int game_size) {
  return FloorDiv(static_cast<std::int64_t>(window - origin) * game_size, placed_size);
}

}  // namespace

// A 1000x600 area and an 800x600 game are height-limited: the result is 800x600 at x offset 100.
ScreenRect FitGameScreen(const ScreenRect& area, int game_width, int game_height) {
  if (area.width <= 0 || area.height <= 0 || game_width <= 0 || game_height <= 0) {
    return {area.x, area.y, 0, 0};
  }
  ScreenRect placed;
  // Compare the aspects without rounding: width-limited when area.w/area.h <= game.w/game.h.
  if (static_cast<std::int64_t>(area.width) * game_height <=
      static_cast<std::int64_t>(area.height) * game_width) {
    placed.width = area.width;
    placed.height =
        static_cast<int>(static_cast<std::int64_t>(area.width) * game_height / game_width);
  } else {
    placed.height = area.height;
    placed.width =
        static_cast<int>(static_cast<std::int64_t>(area.height) * game_width / game_height);
  }
  placed.x = area.x + (area.width - placed.width) / 2;
  placed.y = area.y + (area.height - placed.height) / 2;
  return placed;
}

std::optional<GamePoint> WindowToGame(const ScreenRect& placed, int game_width, int game_height,
                                      int x, int y) {
  if (placed.width <= 0 || placed.height <= 0) return std::nullopt;
  if (x < placed.x || y < placed.y || x >= placed.x + placed.width ||
      y >= placed.y + placed.height) {
    return std::nullopt;
  }
  return GamePoint{ToGame(x, placed.x, placed.width, game_width),
                   ToGame(y, placed.y, placed.height, game_height)};
}

GamePoint WindowToGameClamped(const ScreenRect& placed, int game_width, int game_height, int x,
                              int y) {
  if (placed.width <= 0 || placed.height <= 0) return {};
  // Left of the screen ToGame goes negative, and the clamp makes it 0; the game size must be at
  // least 1.
  return {std::clamp(ToGame(x, placed.x, placed.width, game_width), 0, game_width - 1),
          std::clamp(ToGame(y, placed.y, placed.height, game_height), 0, game_height - 1)};
}

// With 800 game pixels placed over 1000, game x 1 gives 1.25, rounded up to offset 2; ToGame takes
// offset 2 back to 1, but offset 1 to 0.
GamePoint GameToWindow(const ScreenRect& placed, int game_width, int game_height, int x, int y) {
  if (game_width <= 0 || game_height <= 0) return {placed.x, placed.y};
  // The first window pixel that maps onto the game pixel, so the two mappings agree.
  return {placed.x + CeilDiv(static_cast<std::int64_t>(x) * placed.width, game_width),
          placed.y + CeilDiv(static_cast<std::int64_t>(y) * placed.height, game_height)};
}

}  // namespace tsumugi

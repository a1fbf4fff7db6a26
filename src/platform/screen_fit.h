#pragma once
// Where the game screen sits in a window of any size: scaled with its aspect kept and centred
// (letterboxed), and the mapping of pointer positions between the two.

#include <optional>

namespace tsumugi {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct GamePoint {
  int x = 0;
  int y = 0;
};

// The largest centred rectangle of the game's aspect inside `area`.
ScreenRect FitGameScreen(const ScreenRect& area, int game_width, int game_height);

// The game pixel under a window position; nothing outside the placed screen.
std::optional<GamePoint> WindowToGame(const ScreenRect& placed, int game_width, int game_height,
                                      int x, int y);
// The same, pulled onto the nearest edge pixel, for a drag that left the screen.
GamePoint WindowToGameClamped(const ScreenRect& placed, int game_width, int game_height, int x,
                              int y);
// The first window position that lies on a game pixel.
GamePoint GameToWindow(const ScreenRect& placed, int game_width, int game_height, int x, int y);

}  // namespace tsumugi

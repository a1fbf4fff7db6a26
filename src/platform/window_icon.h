#pragma once
// The window's icon, drawn here so that no picture file has to ship with the engine.

struct SDL_Window;

namespace tsumugi {

void SetWindowIcon(SDL_Window* window);

}  // namespace tsumugi

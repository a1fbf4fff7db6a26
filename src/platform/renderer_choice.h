#pragma once
// Which SDL renderer draws the window. A GL driver that rasterises on the processor (as under
// Xvfb) is slower than SDL's own software renderer for one 2D texture and costs tens of
// megabytes, so the hardware renderer is used only where a real GPU answers.

#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace tsumugi {

// Whether a GL_RENDERER string names a rasteriser that runs on the processor.
bool IsSoftwareRasterizer(std::string_view gl_renderer);

// The renderer for `window`, or null with SDL's error set. A renderer the player asked for
// through SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);

}  // namespace tsumugi

#include "platform/renderer_choice.h"

#include <SDL.h>

#include <array>
#include <filesystem>

namespace tsumugi {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in the GL headers

// No render node, no GPU: skip loading a GL driver only to throw it away.
bool HasGpuDevice() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// A GL renderer whose driver turns out to rasterise on the processor anyway (a display server
// without GPU access).
bool RunsOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::string_view(info.name).find("opengl") == std::string_view::npos) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const unsigned char* name = get_string(kGlRenderer);
  return name != nullptr && IsSoftwareRasterizer(reinterpret_cast<const char*>(name));
}

SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
  // The window's own framebuffer, not one that SDL would back with a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool IsSoftwareRasterizer(std::string_view gl_renderer) {
  constexpr std::array<std::string_view, 4> kNames{"llvmpipe", "softpipe", "swrast",
                                                   "Software Rasterizer"};
  for (std::string_view name : kNames) {
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
    if (SDL_Renderer* chosen = SDL_CreateRenderer(window, -1, 0)) return chosen;
  }
  if (HasGpuDevice()) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
      if (!RunsOnProcessor(renderer)) return renderer;
      SDL_DestroyRenderer(renderer);
    }
  }
  return CreateSoftwareRenderer(window);
}

}  // namespace tsumugi

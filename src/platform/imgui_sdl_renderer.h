#pragma once
// Draws Dear ImGui's output through SDL_Renderer's geometry call, so the menus and dialogs
// work on every renderer SDL offers, the software one included.

struct ImDrawData;
struct SDL_Renderer;
struct SDL_Texture;

namespace tsumugi {

class ImGuiSdlRenderer {
 public:
  // Registers with the current ImGui context; the renderer must outlive this object.
  explicit ImGuiSdlRenderer(SDL_Renderer* renderer);
  ~ImGuiSdlRenderer();
  ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
  ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

  // Builds the current font atlas (if needed) and puts it in a texture; call again after the
  // atlas changed. False when SDL cannot make the texture.
  bool UploadFonts();

  // Draws one frame's lists over what the renderer already holds; leaves the renderer's clip
  // rectangle, viewport and scale as it found them.
  void Render(const ImDrawData* draw_data);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* font_texture_ = nullptr;
};

}  // namespace tsumugi

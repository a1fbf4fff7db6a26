#pragma once
// Draws Dear ImGui's output through SDL_Renderer's geometry call, so the menus and dialogs
// work on every renderer SDL offers, the software one included.

#include <vector>

#include "platform/dialog_model.h"
#include "platform/imgui_dialogs.h"

struct ImDrawData;
struct SDL_Renderer;
struct SDL_Texture;

namespace tsumugi {

class ImGuiSdlRenderer final : public DialogTextures {
 public:
  // Registers with the current ImGui context; the renderer must outlive this object.
  explicit ImGuiSdlRenderer(SDL_Renderer* renderer);
  ~ImGuiSdlRenderer() override;
  ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
  ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

  // Builds the current font atlas (if needed) and puts it in a texture; call again after the
  // atlas changed. False when SDL cannot make the texture.
  bool UploadFonts();

  // Draws one frame's lists over what the renderer already holds; leaves the renderer's clip
  // rectangle, viewport and scale as it found them.
  // Textures no frame asked for since the last Render are freed afterwards.
  void Render(const ImDrawData* draw_data);

  void* Texture(const DialogImage& image) override;

 private:
  struct PictureTexture {
    DialogImage image;
    SDL_Texture* texture = nullptr;
    bool used = true;
  };
  void RenderLists(const ImDrawData* draw_data);
  void FreeUnusedPictures();

  SDL_Renderer* renderer_;
  SDL_Texture* font_texture_ = nullptr;
  std::vector<PictureTexture> pictures_;
};

}  // namespace tsumugi

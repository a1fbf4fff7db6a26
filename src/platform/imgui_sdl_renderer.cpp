/*
 * Replays ImGui's draw lists as SDL geometry and owns the textures they refer to. UploadFonts
 * gives ImGui the atlas texture, and Texture hands out picture textures while a frame is being
 * built; both come back as texture ids in the draw commands that Render walks through. Pictures
 * are cached by content and live from frame to frame through a used flag, so Texture has to be
 * called before the Render of the frame that shows the picture.
 */
#include "platform/imgui_sdl_renderer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace tsumugi {
namespace {

// What Render changes on the renderer, put back afterwards so that the game screen's own
// drawing is not affected.
class RendererStateGuard {
 public:
  explicit RendererStateGuard(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RenderGetViewport(renderer_, &viewport_);
    // Kept apart from the rectangle because SDL switches clipping off through a null pointer, not
    // through a rectangle value.
    clip_enabled_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip_);
    SDL_RenderGetScale(renderer_, &scale_x_, &scale_y_);
  }
  ~RendererStateGuard() {
    SDL_RenderSetViewport(renderer_, &viewport_);
    SDL_RenderSetClipRect(renderer_, clip_enabled_ ? &clip_ : nullptr);
    SDL_RenderSetScale(renderer_, scale_x_, scale_y_);
  }
  // A copy would put the state back a second time, at some later point.
  RendererStateGuard(const RendererStateGuard&) = delete;
  RendererStateGuard& operator=(const RendererStateGuard&) = delete;

 private:
  SDL_Renderer* renderer_;
  SDL_Rect viewport_{};
  bool clip_enabled_ = false;
  SDL_Rect clip_{};
  float scale_x_ = 1;
  float scale_y_ = 1;
};

}  // namespace

ImGuiSdlRenderer::ImGuiSdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "tsumugi_sdl_geometry";
  // Each command's vertices are addressed from their offset, so lists may exceed 64K vertices.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

ImGuiSdlRenderer::~ImGuiSdlRenderer() {
  for (PictureTexture& picture : pictures_) SDL_DestroyTexture(picture.texture);
  if (font_texture_ != nullptr) SDL_DestroyTexture(font_texture_);
  // The ImGui context may already be gone by now. If it is still there, it must not keep the id of
  // the texture just destroyed.
  if (ImGui::GetCurrentContext() != nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->SetTexID(nullptr);
    io.BackendRendererName = nullptr;
  }
}

bool ImGuiSdlRenderer::UploadFonts() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Builds the atlas if that has not happened yet. The pixels belong to the atlas and are not
  // freed here.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  if (font_texture_ != nullptr) SDL_DestroyTexture(font_texture_);
  font_texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
  // The old texture is already destroyed, so the id is cleared on failure too; otherwise ImGui
  // would go on handing out a dangling pointer.
  if (font_texture_ == nullptr) {
    io.Fonts->SetTexID(nullptr);
    return false;
  }
  // The pitch is in bytes, four per pixel: an atlas 512 wide has rows of 2048.
  SDL_UpdateTexture(font_texture_, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(font_texture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(font_texture_, SDL_ScaleModeLinear);
  io.Fonts->SetTexID(font_texture_);
  return true;
}

void* ImGuiSdlRenderer::Texture(const DialogImage& image) {
  // A linear search by image value, so controls showing equal images share one texture. A hit also
  // keeps the texture through the next Render.
  for (PictureTexture& picture : pictures_) {
    if (picture.image == image) {
      picture.used = true;
      return picture.texture;
    }
  }
  // Three bytes per pixel with no row padding: 100 by 50 needs 15000. A negative size makes this
  // number meaningless, but the next line rejects it before anything is read.
  const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 3;
  if (image.width <= 0 || image.height <= 0 || image.bgr.size() != bytes) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGR24,
                                           SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (texture == nullptr) return nullptr;
  SDL_UpdateTexture(texture, nullptr, image.bgr.data(), image.width * 3);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // Enters as used, so the Render that ends this frame does not free it. The entry keeps its own
  // DialogImage as the key for later lookups.
  pictures_.push_back({image, texture, true});
  return texture;
}

void ImGuiSdlRenderer::FreeUnusedPictures() {
  // erase_if applies the predicate exactly once to each entry, so destroying the texture inside it
  // cannot happen twice.
  std::erase_if(pictures_, [](const PictureTexture& picture) {
    if (!picture.used) SDL_DestroyTexture(picture.texture);
    return !picture.used;
  });
  // Each frame has to ask again: a picture last requested in frame 1 loses its flag in that Render
  // and is freed by the Render of frame 2.
  for (PictureTexture& picture : pictures_) picture.used = false;
}

void ImGuiSdlRenderer::Render(const ImDrawData* draw_data) {
  // Drawing comes first because the commands hold raw texture pointers. The cleanup runs even when
  // RenderLists returns early with nothing to draw.
  RenderLists(draw_data);
  FreeUnusedPictures();
}

void ImGuiSdlRenderer::RenderLists(const ImDrawData* draw_data) {
  if (draw_data == nullptr || draw_data->CmdListsCount == 0) return;
  const ImVec2 size = draw_data->DisplaySize;
  if (size.x <= 0 || size.y <= 0) return;
  RendererStateGuard guard(renderer_);
  // Null selects the whole render target.
  SDL_RenderSetViewport(renderer_, nullptr);
  // With the scale set to the framebuffer's, vertices and clip rectangles stay in ImGui's
  // display units.
  SDL_RenderSetScale(renderer_, draw_data->FramebufferScale.x, draw_data->FramebufferScale.y);

  for (int n = 0; n < draw_data->CmdListsCount; ++n) {
    const ImDrawList* list = draw_data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // A callback command carries no triangles to draw, hence the continue.
      if (cmd.UserCallback != nullptr) {
        // Nothing of ours needs resetting; other callbacks belong to whoever queued them.
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // One window, one viewport: display positions start at the origin.
      const int left = static_cast<int>(std::max(cmd.ClipRect.x, 0.0f));
      const int top = static_cast<int>(std::max(cmd.ClipRect.y, 0.0f));
      // Left and top round down, right and bottom round up, so partly covered units stay visible:
      // 10.4 to 20.2 becomes 10 to 21, a width of 11.
      const int right = static_cast<int>(std::ceil(std::min(cmd.ClipRect.z, size.x)));
      const int bottom = static_cast<int>(std::ceil(std::min(cmd.ClipRect.w, size.y)));
      if (right <= left || bottom <= top) continue;
      const SDL_Rect clip{left, top, right - left, bottom - top};
      SDL_RenderSetClipRect(renderer_, &clip);

      const ImDrawVert* first = vertices + cmd.VtxOffset;
      // Indices count from the command's own offset, so the count runs from there to the buffer's
      // end: 70000 vertices with an offset of 65000 leave 5000. It is an upper bound, not the
      // number this command uses.
      const int vertex_count = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      // ImGui's packed colours are R, G, B, A bytes in memory, as SDL_Color is.
      SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()), &first->pos.x,
                            sizeof(ImDrawVert), reinterpret_cast<const SDL_Color*>(&first->col),
                            sizeof(ImDrawVert), &first->uv.x, sizeof(ImDrawVert), vertex_count,
                            indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount),
                            sizeof(ImDrawIdx));
    }
  }
}

}  // namespace tsumugi

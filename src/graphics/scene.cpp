/*
 * Builds the visible scene from its layers and passes it on to a transition. ComposeScene redraws
 * the scene buffer from the background up, ApplySceneFilter then changes that buffer in place, and
 * PresentScene runs both before the display is recomposed and shown. Filtering has to follow a
 * fresh ComposeScene, because a second pass over the same buffer would filter it twice.
 */
#include "graphics/scene.h"

#include <algorithm>
#include <cstring>

#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/scene_filter.h"
#include "graphics/transition.h"
#include "image/masked_draw.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// Compared with the script's layer variable; with another value the overlay is not drawn at all.
constexpr int kOverlayBelowSprites = 0;
constexpr int kOverlayAboveSprites = 1;
constexpr int kNovelFollowUpTransition = 6;
// Positions come from script variables; this bound lies far outside the scene yet keeps sums with
// picture sizes well within range.
constexpr long long kFarOff = 1 << 20;

// The background at the scene's top-left corner; what it does not cover is black.
void CopyBackground(const Picture& background, Picture& scene) {
  const int width = std::min(background.width, scene.width);
  const int height = std::min(background.height, scene.height);
  // Only a background that covers the scene completely makes clearing unnecessary; otherwise the
  // previous scene would show through in the uncovered strips.
  if (width <= 0 || height <= 0 || width != scene.width || height != scene.height) {
    std::fill(scene.pixels.begin(), scene.pixels.end(), 0);
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(scene.Row(y), background.Row(y), static_cast<std::size_t>(width) * 3);
  }
}

// The overlay at (S021, S022): at constant opacity S023, or through its own side-by-side mask
// when S023 is 0. Either way only the part inside the scene is drawn.
void DrawOverlay(TForm1& f) {
  const Picture& overlay = f.screens.overlay;
  Picture& scene = f.screens.scene;
  const long long x = std::clamp<long long>(f.vars.S[sys::kOverlayX], -kFarOff, kFarOff);
  const long long y = std::clamp<long long>(f.vars.S[sys::kOverlayY], -kFarOff, kFarOff);
  const int opacity = f.vars.S[sys::kOverlayOpacity];
  // Opacity 0 selects the mask here; it does not hide the overlay.
  if (opacity == 0) {
    BlendMaskedSideBySide(scene, static_cast<int>(x), static_cast<int>(y), overlay);
    return;
  }
  // Clips to the scene. With x = -50 and a 200 pixel wide overlay, x0 is 0 and x1 is 150, and each
  // source row is read from its pixel 50.
  const long long x0 = std::max<long long>(x, 0);
  const long long x1 = std::min<long long>(x + overlay.width, scene.width);
  if (x0 >= x1) return;
  const auto bytes = static_cast<std::size_t>(x1 - x0) * 3;
  for (long long row = std::max<long long>(y, 0);
       row < std::min<long long>(y + overlay.height, scene.height); ++row) {
    std::uint8_t* out = scene.Row(static_cast<int>(row)) + x0 * 3;
    const std::uint8_t* over = overlay.Row(static_cast<int>(row - y)) + (x0 - x) * 3;
    BlendConstant(over, out, out, bytes, opacity);
  }
}

bool OverlayOn(const TForm1& f, int layer) {
  return f.vars.S[sys::kOverlayShown] != 0 && f.vars.S[sys::kOverlayLayer] == layer &&
         f.saved.screen_mode != kScreenRewind;
}

}  // namespace

void ComposeScene(TForm1& f) {
  InvalidateWindowPanel(f);
  CopyBackground(f.screens.background, f.screens.scene);
  if (OverlayOn(f, kOverlayBelowSprites)) DrawOverlay(f);
  DrawSprites(f);
  if (OverlayOn(f, kOverlayAboveSprites)) DrawOverlay(f);
}

void ApplySceneFilter(TForm1& f) {
  InvalidateWindowPanel(f);
  ApplyColourFilter(f.screens.scene, f.vars.S[sys::kSceneFilter], f.vars.S[sys::kDarkenLevel]);
}

void PresentScene(TForm1& f, int n) {
  if (n == 0) return;
  ScreenBuffers& screens = f.screens;
  f.guards.modal_lock = true;
  // Kept before the display is rebuilt, as the transition starts from it.
  screens.saved_display = screens.display;
  ComposeScene(f);
  ApplySceneFilter(f);
  if (IsNovelMode(f)) {
    // Staging 1 splits the change in two only when the background is new, staging 2 does so each
    // time.
    const int staging = f.vars.S[sys::kNovelStaging];
    // The new background is shown on its own first, then the page comes back over it.
    if ((staging == 1 && f.layers.background_changed) || staging == 2) {
      screens.display = screens.scene;
      RunTransition(f, n);
      n = kNovelFollowUpTransition;
      // The second transition has to start from the bare scene just shown, not from the old page.
      screens.saved_display = screens.display;
      if (staging == 1) f.layers.background_changed = false;
    }
  }
  RecomposeScreen(f);
  RunTransition(f, n);
}

void RestoreLayers(TForm1& f) {
  Layers& layers = f.layers;
  if (!layers.saved.background_name.empty()) SetBackground(f, layers.saved.background_name);
  if (f.vars.S[sys::kOverlayShown] != 0) LoadOverlay(f, layers.saved.overlay_name);
  // ParseSpriteState replaces saved.sprite_state on its way, so it gets a copy rather than a view
  // of that string.
  ParseSpriteState(f, std::string(layers.saved.sprite_state));
}

void RecordEditorScene(TForm1& f) {
  f.layers.editor = {f.layers.saved.background_name, f.layers.saved.sprite_state,
                     f.script.saved.line_start, f.script.developer_script};
}

}  // namespace tsumugi

// The message window laid over the scene: the tinted skin, the panel built from the scene
// under the window, the novel backdrop, and the display buffer recomposed from them.

#include <algorithm>
#include <array>
#include <vector>

#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/screen_effects.h"
#include "graphics/transition.h"
#include "image/picture_loader.h"
#include "text/auto_indicator.h"
#include "text/message_window.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

constexpr int kToggleTransition = 1;

std::uint8_t ByteOf(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Blends a solid colour through `mask` into `rows` rows of `picture` from row `first`.
void TintRows(Picture& picture, int first, int rows, const Picture& mask,
              std::array<std::uint8_t, 3> bgr) {
  const int width = std::min(picture.width, mask.width);
  // A mask that failed to load has width 0, so the picture is left untinted. The last term keeps
  // the rows inside the picture when `first` lies near its bottom.
  rows = std::min({rows, mask.height, picture.height - first});
  if (width <= 0 || rows <= 0) return;
  std::vector<std::uint8_t> solid(static_cast<std::size_t>(width) * 3);
  for (std::size_t i = 0; i < solid.size(); i += 3) std::copy(bgr.begin(), bgr.end(), &solid[i]);
  for (int r = 0; r < rows; ++r) {
    std::uint8_t* row = picture.Row(first + r);
    // The row is both base and destination, so the tint is blended in place.
    BlendMasked(row, solid.data(), mask.Row(r), row, solid.size(), ZeroMaskGroups::kKeepBase);
  }
}

// The panel and the plate's background are cut from the scene; they stay good until the scene
// changes (everything that writes it invalidates the panel) or the window moves.
bool PanelIsCurrent(const TForm1& f) {
  // Comparing the built position means that code moving the window need not invalidate the panel
  // itself.
  const WindowPanel& p = f.text.panel;
  return p.valid && p.built_x == f.text.x && p.built_y == f.text.y;
}

void BuildNovelBackdrop(TForm1& f) {
  // The setting is turned round: a TXBG_A2 of 200 gives a brightness of 55, and anything from 255
  // up gives 0.
  ScaleBrightness(f.screens.scene, f.screens.novel_backdrop, 255 - ByteOf(f.settings.TXBG_A2));
}

}  // namespace

void InvalidateWindowPanel(TForm1& f) { f.text.panel.valid = false; }

void TintWindowSkin(TForm1& f) {
  const int w = WindowWidth(f);
  const int h = WindowHeight(f);
  WindowPanel& p = f.text.panel;
  // The skin holds two pictures, one above the other: colours in rows 0 to h - 1, blend weights in
  // rows h to 2h - 1. It gets this size even when no image loads, because BuildWindowPanel tints
  // again whenever the size differs.
  p.skin = Picture(w, 2 * h);
  Picture loaded;
  if (LoadPicture(f.archives, "sys_tw", loaded)) PastePicture(loaded, p.skin, 0, 0);
  Picture mask;
  LoadPicture(f.archives, "sys_tw1", mask);
  const Settings& s = f.settings;
  const LayoutConfig& c = f.config;
  // The loaded skin is tinted only where the player's settings differ from the configured colour.
  // The bytes are passed in the pictures' blue, green, red order.
  if (s.TXBG_R != c.TXW_COLOR_R || s.TXBG_G != c.TXW_COLOR_G || s.TXBG_B != c.TXW_COLOR_B) {
    TintRows(p.skin, 0, h, mask, {ByteOf(s.TXBG_B), ByteOf(s.TXBG_G), ByteOf(s.TXBG_R)});
  }
  if (s.TXBG_A != c.TXW_ALPHA) {
    const std::uint8_t a = ByteOf(s.TXBG_A);
    // The same mask is read from its row 0 again, now over the weight half.
    TintRows(p.skin, h, h, mask, {a, a, a});
  }
  p.valid = false;
}

void BuildWindowPanel(TForm1& f) {
  if (IsNovelMode(f)) {
    BuildNovelBackdrop(f);
    return;
  }
  WindowPanel& p = f.text.panel;
  const int w = WindowWidth(f);
  const int h = WindowHeight(f);
  // This must come before the check below: tinting clears `valid`, so a panel made from the old
  // skin is not taken as current.
  if (p.skin.width != w || p.skin.height != 2 * h) TintWindowSkin(f);
  if (PanelIsCurrent(f)) return;
  // The display still shows the old panel wherever nothing was drawn since.
  MarkDisplayChanged(f);

  const Picture& scene = f.screens.scene;
  Picture scene_area(w, h);
  CopyPictureArea(scene, f.text.x, f.text.y, scene_area, 0, 0, w, h);
  p.panel = Picture(w, h);
  const auto bytes = static_cast<std::size_t>(w) * 3;
  for (int r = 0; r < h && w > 0; ++r) {
    BlendMasked(scene_area.Row(r), p.skin.Row(r), p.skin.Row(h + r), p.panel.Row(r), bytes,
                ZeroMaskGroups::kKeepBase);
  }
  // The plate may reach beyond the window, so its background is cut from the whole scene with the
  // panel already pasted in.
  p.composite = scene;
  PastePicture(p.panel, p.composite, f.text.x, f.text.y);

  NamePlate& plate = f.text.plate;
  const long long plate_x = static_cast<long long>(f.text.x) + f.config.NP_OFS_X;
  const long long plate_y = static_cast<long long>(f.text.y) + f.config.NP_OFS_Y;
  CopyPictureArea(p.composite, ClampCoordinate(plate_x), ClampCoordinate(plate_y), plate.background,
                  0, 0, plate.background.width, plate.background.height);

  KeepIndicatorBackground(f);
  DrawQuickButtons(f, QuickButtonDraw::kPanel);

  p.built_x = f.text.x;
  p.built_y = f.text.y;
  // Set last, together with the position, once everything cut from the scene has been renewed.
  p.valid = true;
}

void PasteWindowPanel(TForm1& f) {
  if (!f.text.saved.shown) return;
  MarkDisplayChanged(f);
  BuildWindowPanel(f);
  if (IsNovelMode(f)) {
    // The backdrop replaces the whole display, while the normal panel covers only its own area.
    // Either one wipes out buttons and text, which is why both are drawn again afterwards.
    f.screens.display = f.screens.novel_backdrop;
  } else {
    PastePicture(f.text.panel.panel, f.screens.display, f.text.x, f.text.y);
  }
  DrawQuickButtons(f, QuickButtonDraw::kPaste);
  RedrawPageText(f);
  PasteWindowIntoAnimationFrames(f);
}

void RecomposeScreen(TForm1& f) {
  RemoveMark(f);
  f.screens.display = f.screens.scene;
  MarkDisplayChanged(f);
  // Novel mode does not rebuild the panel, so it is marked stale here for the next build in normal
  // mode.
  if (IsNovelMode(f)) InvalidateWindowPanel(f);
  PasteWindowPanel(f);
}

void ToggleWindowPosition(TForm1& f, bool toggle) {
  if (toggle) f.vars.S[sys::kWindowPosition] = f.vars.S[sys::kWindowPosition] == 0 ? 1 : 0;
  f.text.y = ClampCoordinate(WindowYForIndex(f));
  if (!toggle) return;
  // The display with the window at its old place is kept before RecomposeScreen overwrites it. The
  // new y makes the panel out of date, so it is cut again from the scene there.
  f.screens.saved_display = f.screens.display;
  RecomposeScreen(f);
  RunTransition(f, kToggleTransition);
}

}  // namespace tsumugi

// Creating the message window's font and pictures at start-up, and again after the settings
// changed the text's look.

#include "engine/form.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "text/message_window.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

constexpr int kRubyPixelSize = 9;

void OpenFonts(TForm1& f) {
  OpenTextFont(f);
  f.text.ruby_font = GlyphFont::Open(SjisToUtf8(f.settings.FontName), kRubyPixelSize, false);
}

}  // namespace

// Fonts are opened before the glyph cache is built from them. The plate pictures are made for
// plate types 0 and 1 alone; with other types they stay empty, and DrawNamePlate then draws no
// name.
void CreateMessageWindow(TForm1& f) {
  TextWindow& t = f.text;
  const LayoutConfig& c = f.config;
  OpenFonts(f);
  BuildGlyphCache(f);
  SelectTextColour(f, 1);
  // Entry 0 is selected last, so typing starts in the speaker's colour.
  SelectTextColour(f, 0);

  t.panel.panel = Picture(WindowWidth(f), WindowHeight(f));
  if (c.NP_TYPE == 0 || c.NP_TYPE == 1) {
    const int w = PictureExtent(c.NP_SZ_X, kScreenWidth);
    const int h = PictureExtent(c.NP_SZ_Y, kScreenHeight);
    t.plate.plate = Picture(w, h);
    t.plate.background = Picture(w, h);
    if (c.NP_TYPE == 1) LoadPicture(f.archives, "sys_np", t.plate.picture);
  }
  TintWindowSkin(f);
  LoadPicture(f.archives, "sys_clickw", t.mark.frames);
  t.mark.work = Picture(PictureExtent(c.CLICK_WAIT_SIZE_X, kScreenWidth),
                        PictureExtent(c.CLICK_WAIT_SIZE_Y, kScreenHeight));
  LoadQuickButtons(f);
  t.x = ClampCoordinate(c.TXW_OFS_X);
  t.y = ClampCoordinate(WindowYForIndex(f));
}

// The skin is tinted and the panel invalidated whatever the screen mode, so outside the story the
// new look waits for the next panel build. Only the redraw is left out there.
void ApplyTextLookSettings(TForm1& f) {
  TintWindowSkin(f);
  InvalidateWindowPanel(f);
  OpenFonts(f);
  BuildGlyphCache(f);
  // The page's own index is passed, so the text typed next keeps its colour.
  SelectTextColour(f, f.text.saved.page.colour_index);
  if (f.saved.screen_mode != kScreenStory) return;
  RecomposeScreen(f);
  ShowWholeDisplay(f);
}

}  // namespace tsumugi

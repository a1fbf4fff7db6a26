/*
 * Shows the backlog over a darkened scene and scrolls it. OpenBacklog saves the display, builds a
 * backdrop with the bar and unlit buttons, and draws the first page; CloseBacklog puts the saved
 * display back. DrawBacklog redraws everything from the backdrop and clears the highlights, so the
 * input handlers change the offset first, redraw, and light a button or voice row last. The offset
 * counts entries back from the newest and stays between 0 and MaxOffset.
 */
#include "text/backlog_view.h"

#include <algorithm>

#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "image/masked_draw.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "sound/sound_engine.h"
#include "text/backlog.h"
#include "text/font_text.h"
#include "text/picture_area.h"
#include "text/quick_buttons.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

constexpr int kBackdropBrightness = 40;
constexpr int kVoiceMarkRaise = 4;
constexpr int kButtonStep = 2;
constexpr int kWheelStep = 4;
// Compared with `repeat`, which a press sets to 1: the twelfth pass brings it to 13. Restarting
// from 8 then needs five more passes.
constexpr int kFirstRepeat = 13;
constexpr int kRepeatRestart = 8;
constexpr std::uint8_t kWhite = 255;
constexpr int kMaxRows = kBacklogEntries;

// The right and bottom edges lie outside, so areas that touch never share a pixel.
bool Inside(const Rect4& r, int x, int y) { return x >= r[0] && x < r[2] && y >= r[1] && y < r[3]; }

int Rows(const TForm1& f) { return std::clamp(f.config.LOG_LINES, 0, kMaxRows); }

// With 50 entries and 8 rows the view can go back 42; when all entries fit it cannot scroll.
int MaxOffset(const TForm1& f) { return std::max(0, f.backlog.saved.count - Rows(f)); }

void ScrollBy(TForm1& f, int entries) {
  BacklogView& v = f.backlog.view;
  v.offset = std::clamp(v.offset + entries, 0, MaxOffset(f));
}

// The thumb track on the screen: LOG_BAR_INSIDE is relative to LOG_BAR.
Rect4 Track(const LayoutConfig& c) {
  const auto at = [&c](int bar, int inside) {
    return ClampCoordinate(static_cast<long long>(c.LOG_BAR[bar]) + c.LOG_BAR_INSIDE[inside]);
  };
  // The far edges are measured from the bar's left and top too: a bar at y 100 with an inside
  // bottom of 210 ends the track at 310.
  return {at(0, 0), at(1, 1), at(0, 2), at(1, 3)};
}

int RowTop(const TForm1& f, int row) {
  return ClampCoordinate(static_cast<long long>(f.config.LOG_WINDOW[1]) +
                         static_cast<long long>(row) * f.config.LOG_PITCH);
}

// The row of the voice column under (x, y), or -1. A pitch of 0 has no rows to point at.
int VoiceColumnRow(const TForm1& f, int x, int y) {
  const LayoutConfig& c = f.config;
  if (c.LOG_PITCH <= 0) return -1;
  const int x1 = c.LOG_WINDOW[0];
  if (x < x1 || x >= static_cast<long long>(x1) + f.backlog.view.pictures.voice.width) return -1;
  const long long dy = static_cast<long long>(y) - c.LOG_WINDOW[1];
  // Keeps the result below Rows(), the size DrawBacklog gives `row_voices`, so callers may index
  // that list with any row but -1.
  if (dy < 0 || dy >= static_cast<long long>(Rows(f)) * c.LOG_PITCH) return -1;
  return static_cast<int>(dy / c.LOG_PITCH);
}

// The upper half of the picture is colour and the lower half its opacity, hence the mask offset of
// half the height.
void BlendStacked(Picture& target, int x, int y, const Picture& picture) {
  const int half = picture.height / 2;
  BlendMaskedArea(target, x, y, picture, PixelRect{0, 0, picture.width, half}, 0, half);
}

void ShowBackdropUnder(TForm1& f, const Picture& look, int x, int y, bool side_by_side) {
  const int w = side_by_side ? look.width / 2 : look.width;
  const int h = side_by_side ? look.height : look.height / 2;
  Picture work(std::max(w, 0), std::max(h, 0));
  if (work.empty()) return;
  // Starts from the backdrop, not the display, so the lit picture replaces an unlit voice mark
  // instead of being blended over it.
  CopyPictureArea(f.backlog.view.backdrop, x, y, work, 0, 0, w, h);
  if (side_by_side) {
    BlendMaskedSideBySide(work, 0, 0, look);
  } else {
    BlendStacked(work, 0, 0, look);
  }
  PastePicture(work, f.screens.display, x, y);
  ShowDisplayArea(f, x, y, w, h);
}

void LightButton(TForm1& f, int button) {
  const LayoutConfig& c = f.config;
  const BacklogPictures& p = f.backlog.view.pictures;
  if (button == kBacklogUp) ShowBackdropUnder(f, p.up_lit, c.LOG_BAR_UP[0], c.LOG_BAR_UP[1], true);
  if (button == kBacklogDown) {
    ShowBackdropUnder(f, p.down_lit, c.LOG_BAR_DOWN[0], c.LOG_BAR_DOWN[1], true);
  }
  f.backlog.view.lit_button = button;
}

void LightVoiceRow(TForm1& f, int row) {
  BacklogView& v = f.backlog.view;
  // Noted even for a row without a voice, so that moving the pointer within that row does not
  // redraw the page each time.
  v.lit_row = row;
  if (v.row_voices[static_cast<std::size_t>(row)].empty()) return;
  ShowBackdropUnder(f, v.pictures.voice_lit, f.config.LOG_WINDOW[0],
                    RowTop(f, row) - kVoiceMarkRaise, false);
}

// The thumb follows the pointer: the top of the track is the oldest entry.
void DragThumb(TForm1& f, int y) {
  BacklogView& v = f.backlog.view;
  const long long d = std::clamp(static_cast<long long>(y) - Track(f.config)[1], 0LL,
                                 static_cast<long long>(v.travel));
  // Needs a travel above 0, which BacklogMouseDown checks before it grabs the thumb. With travel
  // 100, MaxOffset 30 and the pointer 40 below the track's top, the offset is 60 * 30 / 100 = 18.
  const int offset = static_cast<int>((v.travel - d) * MaxOffset(f) / v.travel);
  if (offset == v.offset) return;
  v.offset = offset;
  DrawBacklog(f);
}

void OpenLogFont(TForm1& f) {
  BacklogView& v = f.backlog.view;
  // LOG_FONTSIZE is in points of a 96 dpi screen.
  const int pixels = std::clamp(f.config.LOG_FONTSIZE * 4 / 3, 1, kScreenHeight);
  // A font that failed to open leaves `font` null, so the next opening of the view tries again.
  if (v.font && v.font_pixels == pixels) return;
  v.font = GlyphFont::Open(SjisToUtf8(f.settings.FontName), pixels, f.settings.FONTBold != 0);
  // The cached glyphs were made with the previous font and size.
  v.glyphs = FontGlyphCache{};
  v.font_pixels = pixels;
}

void LoadViewPictures(TForm1& f) {
  BacklogPictures& p = f.backlog.view.pictures;
  const ArchiveSet& a = f.archives;
  LoadPicture(a, "sys_bl_bar", p.bar);
  LoadPicture(a, "sys_bl_cur", p.thumb);
  LoadPicture(a, "sys_bl_VR1", p.voice);
  LoadPicture(a, "sys_bl_VR2", p.voice_lit);
  LoadPicture(a, "sys_bl_up1", p.up);
  LoadPicture(a, "sys_bl_down1", p.down);
  LoadPicture(a, "sys_bl_up2", p.up_lit);
  LoadPicture(a, "sys_bl_down2", p.down_lit);
}

}  // namespace

void OpenBacklog(TForm1& f) {
  if (f.vars.S[sys::kSavingAllowed] == 0) return;
  PlaySoundByName(f, "SSE09");
  BacklogView& v = f.backlog.view;
  const LayoutConfig& c = f.config;
  // CloseBacklog restores the display from this copy, so it must be taken before DrawBacklog
  // paints over the display.
  f.screens.blend = f.screens.display;
  v.backdrop = Picture(kScreenWidth, kScreenHeight);
  ScaleBrightness(f.screens.scene, v.backdrop, kBackdropBrightness);
  LoadViewPictures(f);
  BlendMaskedSideBySide(v.backdrop, c.LOG_BAR[0], c.LOG_BAR[1], v.pictures.bar);
  BlendMaskedSideBySide(v.backdrop, c.LOG_BAR_UP[0], c.LOG_BAR_UP[1], v.pictures.up);
  BlendMaskedSideBySide(v.backdrop, c.LOG_BAR_DOWN[0], c.LOG_BAR_DOWN[1], v.pictures.down);
  // The thumb's height counts, so the pictures must be loaded by now. A track from 10 to 210 with
  // a thumb 20 high leaves a travel of 180.
  v.travel = ClampCoordinate(static_cast<long long>(c.LOG_BAR_INSIDE[3]) - c.LOG_BAR_INSIDE[1] -
                             v.pictures.thumb.height);
  v.offset = 0;
  // Comes before the first drawing, which leaves text rows out while there is no font.
  OpenLogFont(f);
  DrawBacklog(f);
  f.backlog.open = true;
  f.guards.menu_lock = true;
  NotifyMenuStateChanged(f);
  v.held = kBacklogNoButton;
  v.repeat = 0;
}

void CloseBacklog(TForm1& f) {
  BacklogView& v = f.backlog.view;
  f.screens.display = f.screens.blend;
  ShowWholeDisplay(f);
  // The backdrop and pictures are given up and loaded anew at the next opening; the font and its
  // glyphs stay.
  v.backdrop = Picture();
  v.pictures = BacklogPictures{};
  v.held = kBacklogNoButton;
  v.lit_button = kBacklogNoButton;
  v.lit_row = -1;
  f.backlog.open = false;
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
  f.vars.S[sys::kBacklogButton] = 0;
  // Comes after the display is restored, since that copy would overwrite buttons drawn earlier.
  DrawQuickButtons(f, QuickButtonDraw::kUpdate);
}

void DrawBacklog(TForm1& f) {
  BacklogView& v = f.backlog.view;
  const LayoutConfig& c = f.config;
  const BacklogSaved& log = f.backlog.saved;
  Picture& display = f.screens.display;
  display = v.backdrop;
  const int rows = Rows(f);
  // With 50 entries, 8 rows and an offset of 5 the page starts at entry 37 and ends at 44.
  const int first = std::max(0, log.count - rows - v.offset);
  v.row_voices.assign(static_cast<std::size_t>(rows), {});
  // With fewer entries than rows, the rows left over show the bare backdrop.
  for (int i = 0; i < rows && first + i < log.count; ++i) {
    const std::string_view entry = BacklogEntry(log, first + i);
    const int y = RowTop(f, i);
    // An entry that starts with '@' is a voice mark; the rest of it is the name PlaySoundByName
    // gets on a click.
    if (entry.empty() || entry.front() != '@') {
      if (v.font) DrawFontText(display, *v.font, v.glyphs, entry, c.LOG_WINDOW[0], y, kWhite);
    } else if (i > 0) {
      // The top row never offers a voice: its mark would stick out above the text area.
      v.row_voices[static_cast<std::size_t>(i)] = std::string(entry.substr(1));
      BlendStacked(display, c.LOG_WINDOW[0], y - kVoiceMarkRaise, v.pictures.voice);
    }
  }
  if (log.count > rows && v.travel > 0) {
    // The inverse of DragThumb: offset 18 of 30 with travel 100 gives 60, so the thumb lies 40
    // below the track's top. Having more entries than rows keeps the divisor above 0.
    const long long travelled = static_cast<long long>(v.offset) * v.travel / (log.count - rows);
    BlendMaskedSideBySide(display, Track(c)[0], ClampCoordinate(Track(c)[1] + v.travel - travelled),
                          v.pictures.thumb);
  }
  v.lit_button = kBacklogNoButton;
  v.lit_row = -1;
  ShowWholeDisplay(f);
}

void BacklogMouseMove(TForm1& f, int x, int y) {
  BacklogView& v = f.backlog.view;
  const LayoutConfig& c = f.config;
  if (v.held == kBacklogThumb) {
    DragThumb(f, y);
    return;
  }
  // While up or down is held the pointer may leave the button without changing what is lit.
  if (v.held != kBacklogNoButton) return;
  const int button = Inside(c.LOG_BAR_UP, x, y)     ? kBacklogUp
                     : Inside(c.LOG_BAR_DOWN, x, y) ? kBacklogDown
                                                    : kBacklogNoButton;
  if (button != kBacklogNoButton) {
    if (button == v.lit_button) return;
    // Takes off the other button's or a row's highlight first; with nothing lit the page needs no
    // redraw.
    if (v.lit_button != kBacklogNoButton || v.lit_row >= 0) DrawBacklog(f);
    LightButton(f, button);
    return;
  }
  const int row = VoiceColumnRow(f, x, y);
  if (row == v.lit_row && v.lit_button == kBacklogNoButton) return;
  // Drawing the page takes every highlight off.
  DrawBacklog(f);
  if (row >= 0) LightVoiceRow(f, row);
}

void BacklogMouseDown(TForm1& f, MouseButton button, int x, int y) {
  if (button == MouseButton::kRight) {
    CloseBacklog(f);
    return;
  }
  if (button != MouseButton::kLeft) return;
  BacklogView& v = f.backlog.view;
  const LayoutConfig& c = f.config;
  const int pressed = Inside(c.LOG_BAR_UP, x, y)     ? kBacklogUp
                      : Inside(c.LOG_BAR_DOWN, x, y) ? kBacklogDown
                                                     : kBacklogNoButton;
  if (pressed != kBacklogNoButton) {
    ScrollBy(f, pressed == kBacklogUp ? kButtonStep : -kButtonStep);
    DrawBacklog(f);
    // Must follow DrawBacklog, which puts the unlit button back and clears `lit_button`.
    LightButton(f, pressed);
    v.held = pressed;
    v.repeat = 1;
    return;
  }
  // Without travel the thumb cannot be grabbed, and the press falls through to the voice column.
  if (v.travel > 0 && Inside(Track(c), x, y)) {
    v.held = kBacklogThumb;
    DragThumb(f, y);
    return;
  }
  const int row = VoiceColumnRow(f, x, y);
  if (row >= 0 && !v.row_voices[static_cast<std::size_t>(row)].empty()) {
    PlaySoundByName(f, v.row_voices[static_cast<std::size_t>(row)]);
  }
}

void BacklogMouseUp(TForm1& f) {
  // Ends both a thumb drag and a button's repeat. The button stays lit until the pointer moves off
  // it or the page is redrawn.
  f.backlog.view.held = kBacklogNoButton;
  f.backlog.view.repeat = 0;
}

void BacklogRepeat(TForm1& f) {
  BacklogView& v = f.backlog.view;
  if (v.held != kBacklogUp && v.held != kBacklogDown) return;
  if (++v.repeat < kFirstRepeat) return;
  ScrollBy(f, v.held == kBacklogUp ? kButtonStep : -kButtonStep);
  DrawBacklog(f);
  LightButton(f, v.held);
  v.repeat = kRepeatRestart;
}

void BacklogWheel(TForm1& f, int delta) {
  ScrollBy(f, delta > 0 ? kWheelStep : -kWheelStep);
  // The redraw also takes off a highlight under the pointer; the next mouse move lights it again.
  DrawBacklog(f);
}

}  // namespace tsumugi

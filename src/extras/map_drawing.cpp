/*
 * Composes the map screen in the display and scene buffers and shows the parts that a hover
 * changes. DrawMapStep chooses the list, the confirmation or the plain map from the map state,
 * resets the hover and rebuilds from the background. ShowListRow and ShowMapButton then only show
 * what that drawing left in the two buffers, so it has to come first. The list rectangle stored by
 * DrawList is what ListRowBand later measures rows from.
 */
#include "extras/map_drawing.h"

#include <array>

#include "core/game_screen.h"
#include "engine/form.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "text/glyph_renderer.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// Screen positions for one area: the top left corner of its plate and of its first list row.
struct AreaPlacement {
  int plate_x;
  int plate_y;
  int list_x;
  int list_y;
};
constexpr std::array<AreaPlacement, kMapAreas> kPlacements = {{
    {370, 225, 471, 294},
    {52, 117, 119, 314},
    {335, 233, 343, 99},
    {445, 241, 515, 309},
    {59, 293, 67, 342},
}};

constexpr int kRowHeight = 45;
constexpr int kListWidth = 236;
constexpr int kRowLabelX = 110;
constexpr int kRowLabelY = 6;
constexpr int kLabelPitch = 12;
constexpr int kStripX = 24;
constexpr int kStripY = 541;
// Counted from the strip's own corner, because the label is drawn before the strip is copied to
// the screen picture.
constexpr int kStripLabelX = 186;
constexpr int kStripLabelY = 8;
constexpr int kConfirmLabelX = 395;
constexpr int kFirstLabelY = 218;
constexpr int kSecondLabelY = 280;
constexpr int kOkX = 266;
constexpr int kReturnX = 407;
constexpr int kButtonY = 382;
constexpr int kButtonWidth = 128;
constexpr int kButtonHeight = 32;

// Text colours of the labels: normal, already chosen once (its flag is set), highlighted.
constexpr int kLabelColour = 0;
constexpr int kChosenColour = 4;
constexpr int kLitColour = 2;

// `area` must be 1 to 5; 0 would index far outside the table, so DrawMapStep tests for it before
// drawing a list.
const AreaPlacement& PlacementOf(int area) {
  return kPlacements[static_cast<std::size_t>(area - 1)];
}

// The strip at the bottom of the map: in the second step it names the first choice.
void PutStrip(TForm1& f, Picture& target) {
  MapState& m = f.map;
  if (m.step != kMapSecond || m.pictures.choice.empty()) return;
  const Picture& choice = m.pictures.choice;
  // The choice picture stacks two halves of equal height, so the strip is half as high.
  Picture strip(choice.width, choice.height / 2);
  CopyArea(m.pictures.normal, {kStripX, kStripY, strip.width, strip.height}, strip, 0, 0);
  BlendMaskedStacked(strip, 0, 0, choice);
  DrawTextCentredPitch(f, m.first, kStripLabelX, kLabelPitch, strip, kLabelColour, kStripLabelY);
  CopyArea(strip, {0, 0, strip.width, strip.height}, target, kStripX, kStripY);
}

// Draws plate and rows into both buffers at the same places, so a row can change its look by
// showing the same rectangle from the other buffer. The strip goes in before the scene is copied,
// which gives it to both.
void DrawList(TForm1& f) {
  MapState& m = f.map;
  ScreenBuffers& s = f.screens;
  s.scene = s.background;
  PutStrip(f, s.scene);
  s.display = s.scene;
  const AreaPlacement& at = PlacementOf(m.area);
  const Picture& plate = m.pictures.plates[static_cast<std::size_t>(m.area - 1)];
  BlendMaskedStacked(s.display, at.plate_x, at.plate_y, plate);
  BlendMaskedStacked(s.scene, at.plate_x, at.plate_y, plate);
  const MapArea& area = m.choices[static_cast<std::size_t>(m.area - 1)];
  for (int i = 0; i < area.count; ++i) {
    // The third row (i = 2) of area 1 starts at 294 + 90 = 384.
    const int y = at.list_y + kRowHeight * i;
    const std::string& text = area.rows[static_cast<std::size_t>(i)].text;
    BlendMaskedStacked(s.display, at.list_x, y, m.pictures.row);
    BlendMaskedStacked(s.scene, at.list_x, y, m.pictures.row_lit);
    // Only the normal look marks a choice already made; the highlighted one has a single colour.
    const int colour = f.vars.F.Test(m.flag_base + i) ? kChosenColour : kLabelColour;
    DrawTextCentredPitch(f, text, at.list_x + kRowLabelX, kLabelPitch, s.display, colour,
                         y + kRowLabelY);
    DrawTextCentredPitch(f, text, at.list_x + kRowLabelX, kLabelPitch, s.scene, kLitColour,
                         y + kRowLabelY);
  }
  SelectTextColour(f, 0);
  // The height follows the rows present: three rows in area 2 give 236 by 135 from (119, 314).
  m.list = {at.list_x, at.list_y, kListWidth, kRowHeight * area.count};
  ShowPicture(f, s.display);
}

// The panel and both labels look the same in either state, so they are drawn once and copied; only
// the buttons differ between the buffers.
void DrawConfirmation(TForm1& f) {
  MapState& m = f.map;
  ScreenBuffers& s = f.screens;
  s.scene = s.background;
  BlendMaskedStacked(s.scene, 0, 0, m.pictures.confirm);
  DrawTextCentredPitch(f, m.first, kConfirmLabelX, kLabelPitch, s.scene, kLabelColour,
                       kFirstLabelY);
  DrawTextCentredPitch(f, m.second, kConfirmLabelX, kLabelPitch, s.scene, kLabelColour,
                       kSecondLabelY);
  SelectTextColour(f, 0);
  s.display = s.scene;
  const PixelRect ok = MapButtonRect(kMapOk);
  const PixelRect back = MapButtonRect(kMapReturn);
  CopyArea(m.pictures.ok, {0, 0, ok.width, ok.height}, s.display, ok.x, ok.y);
  CopyArea(m.pictures.back, {0, 0, back.width, back.height}, s.display, back.x, back.y);
  CopyArea(m.pictures.ok_lit, {0, 0, ok.width, ok.height}, s.scene, ok.x, ok.y);
  CopyArea(m.pictures.back_lit, {0, 0, back.width, back.height}, s.scene, back.x, back.y);
  // The display buffer shown next has no button lit, so the remembered one must be cleared too.
  m.button = kMapNoButton;
  ShowPicture(f, s.display);
}

}  // namespace

// Rows count from 1: row 2 of a list at y 294 starts at 339. Row 0 would give a band above the
// list.
PixelRect ListRowBand(const TForm1& f, int row) {
  const PixelRect& list = f.map.list;
  return {list.x, list.y + kRowHeight * (row - 1), list.width, kRowHeight};
}

// Any value other than kMapOk yields the return button's rectangle, so callers must rule out
// kMapNoButton themselves.
PixelRect MapButtonRect(int button) {
  return {button == kMapOk ? kOkX : kReturnX, kButtonY, kButtonWidth, kButtonHeight};
}

void DrawMapStep(TForm1& f) {
  MapState& m = f.map;
  if (m.step == kMapConfirm) {
    DrawConfirmation(f);
  } else if (m.list_shown && m.area != 0) {
    m.row = 0;
    DrawList(f);
  } else {
    // With no list to draw, the leftovers of the last one are cleared, so no old rectangle or area
    // remains.
    m.list_shown = false;
    m.list = {};
    m.row = 0;
    m.area = 0;
    ShowHoveredArea(f, 0);
  }
}

void ShowHoveredArea(TForm1& f, int area) {
  MapState& m = f.map;
  ScreenBuffers& s = f.screens;
  // Starting again from the background removes the area lit before.
  s.display = s.background;
  PutStrip(f, s.display);
  if (area != 0) {
    BlendMaskedSeparate(s.display, m.pictures.highlighted,
                        m.pictures.masks[static_cast<std::size_t>(area - 1)], 0, 0);
  }
  ShowPicture(f, s.display);
}

void ShowListRow(TForm1& f, int row) {
  // Showing the whole normal list first puts out the row lit before, without having to know which
  // it was.
  ShowArea(f, f.screens.display, f.map.list);
  if (row != 0) ShowArea(f, f.screens.scene, ListRowBand(f, row));
}

void ShowMapButton(TForm1& f, int button) {
  ShowPicture(f, f.screens.display);
  if (button != kMapNoButton) ShowArea(f, f.screens.scene, MapButtonRect(button));
}

}  // namespace tsumugi

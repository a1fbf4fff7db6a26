/*
 * Draws the recollection screen and turns mouse input into tab changes, drags, previews and
 * replays. DrawRecollection builds the plain screen in the display buffer; highlights and the drag
 * label go straight onto the game screen, so showing the display buffer again removes them.
 * MouseMove stores what lies under the pointer as one code in r.hovered, and MouseDown acts mostly
 * on that code. A press on a scene starts a drag, and the release drops it into the current slot
 * or takes it out. OpenRecollectionLooks must have run before anything is drawn.
 */
#include "extras/recollection_screen.h"

#include <algorithm>

#include "core/game_screen.h"
#include "engine/form.h"
#include "extras/recollection.h"
#include "extras/recollection_layout.h"
#include "extras/recollection_preview.h"
#include "extras/slot_name_dialog.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/flow_commands.h"

namespace tsumugi {
namespace {

namespace L = recollection_layout;

constexpr const char* kFontFamily = "ＭＳ Ｐゴシック";
constexpr int kGridFontSize = 11;
constexpr int kEntryFontSize = 12;
constexpr int kNameFontSize = 17;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kSilver = 0xC0C0C0;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kLime = 0x00FF00;
constexpr std::uint8_t kLabelGrey = 0x80;
// StartDrag sets this count and TimerTick runs it down; a second press on a scene before it
// reaches 0 is a double click.
constexpr int kDoubleClickTicks = 5;

// Dereferences without a test: callers make sure that the looks are open.
RecollectionLooks& Looks(TForm1& f) { return *f.recollection.looks; }

void Write(Picture& picture, RecollectionFont& font, std::string_view text, int x, int y,
           std::uint32_t rgb) {
  if (font.font) DrawFontTextInColour(picture, *font.font, font.cache, text, x, y, rgb);
}

// Black one pixel down and right, then the colour: the screen's lettering.
void WriteShadowed(Picture& picture, RecollectionFont& font, std::string_view text, int x, int y,
                   std::uint32_t rgb) {
  Write(picture, font, text, x + 1, y + 1, kBlack);
  Write(picture, font, text, x, y, rgb);
}

void CopySame(const Picture& from, PixelRect area, Picture& to) {
  CopyArea(from, area, to, area.x, area.y);
}

// `picture` onto the game screen with its corner at (x, y).
void Place(TForm1& f, const Picture& picture, int x, int y) {
  CopyArea(picture, PixelRect{0, 0, picture.width, picture.height}, f.PB, x, y);
  InvalidateScreen(f, PixelRect{x, y, picture.width, picture.height});
}

// The highlight on the game screen goes; what the display buffer holds shows again.
void Unlight(TForm1& f) {
  Recollection& r = f.recollection;
  if (r.lit.width > 0) ShowArea(f, f.screens.display, r.lit);
  r.lit = {};
}

// r.lit remembers a single rectangle, so the old highlight has to go before a new one is drawn.
// The display buffer is left alone, as Unlight restores from it.
void LightFromHighlight(TForm1& f, PixelRect area) {
  Unlight(f);
  CopySame(Looks(f).highlight, area, f.PB);
  InvalidateScreen(f, area);
  f.recollection.lit = area;
}

// A name in its hover colour over the plain screen at `area`, in place of its white look.
void LightText(TForm1& f, PixelRect area, RecollectionFont& font, std::string_view text,
               std::uint32_t rgb, bool shadowed) {
  Unlight(f);
  Picture lit(area.width, area.height);
  // The ground comes from the bare picture and not from the display buffer, whose white lettering
  // would show around the coloured text.
  CopyArea(Looks(f).normal, area, lit, 0, 0);
  if (shadowed) Write(lit, font, text, 1, 1, kBlack);
  Write(lit, font, text, 0, 0, rgb);
  Place(f, lit, area.x, area.y);
  f.recollection.lit = area;
}

// Position 7 is column 1, row 2: x = 25 + 166 = 191 and y = 155 + 2 * 15 = 185.
PixelRect CellRect(int position) {
  return {L::kGridX + L::kCellWidth * (position % kGridColumns),
          L::kGridY + L::kCellHeight * (position / kGridColumns), L::kCellWidth, L::kCellHeight};
}

PixelRect EntryRect(int row) {
  return {L::kPanel.x, L::kPanel.y + L::kEntryPitch * row, L::kPanel.width, L::kEntryPitch};
}

// Where the slot panel takes hovers and drops: a little short of its right and bottom edges.
bool OverPanel(int x, int y) {
  return x >= L::kPanel.x && x < L::kPanelHoverRight && y >= L::kPanel.y &&
         y < L::kPanelHoverBottom;
}

PixelRect SelectorButton(int slot) {
  return {L::kSelectorX + L::kSelectorPitch * slot, L::kSelectorY, L::kSelectorPitch,
          L::kSelectorHeight};
}

const std::string& SceneName(const TForm1& f, int number) {
  return f.recollection.catalogue.lines[static_cast<std::size_t>(number)].text;
}

// Gives the slot itself and not a copy. After a change StoreRecordSlots has to run, or the
// recollection file data keeps the old state.
RecordSlot& CurrentSlot(TForm1& f) {
  return f.recollection.slots[static_cast<std::size_t>(f.recollection.slot)];
}

int SectionCount(const TForm1& f) {
  return f.recollection.catalogue.section_counts[static_cast<std::size_t>(f.recollection.chapter)];
}

void DrawTabs(TForm1& f) {
  Recollection& r = f.recollection;
  RecollectionLooks& looks = Looks(f);
  Picture& display = f.screens.display;
  if (r.chapter < L::kChapterTabs) {
    CopySame(looks.highlight, L::kChapterTab[static_cast<std::size_t>(r.chapter)], display);
  }
  // A chapter with one section or none shows no section tabs.
  const int n = SectionCount(f);
  if (n <= 1) return;
  const int k = r.section[static_cast<std::size_t>(r.chapter)];
  CopyArea(looks.section_tabs, PixelRect{0, 0, L::kSectionWidth, L::kSectionPitch * n}, display,
           L::kSectionX, L::kSectionY);
  // The right half of the picture has the lit tabs. For k = 2 the source is (28, 116) and the tab
  // lands at y 159 + 116 = 275.
  CopyArea(looks.section_tabs,
           PixelRect{L::kSectionWidth, L::kSectionPitch * k, L::kSectionWidth, L::kSectionPitch},
           display, L::kSectionX, L::kSectionY + L::kSectionPitch * k);
}

void DrawGrid(TForm1& f) {
  Recollection& r = f.recollection;
  const auto chapter = static_cast<std::size_t>(r.chapter);
  const auto section = static_cast<std::size_t>(r.section[chapter]);
  // Kept in r.grid, because the mouse handlers look up scene numbers there; it holds until the
  // next DrawGrid.
  r.grid = LayOutSection(r.catalogue, r.catalogue.sections[chapter][section], f.vars.recollection);
  RecollectionLooks& looks = Looks(f);
  for (const GridText& text : r.grid.texts) {
    const PixelRect cell = CellRect(text.position);
    switch (text.kind) {
      case GridTextKind::kHeading:
        WriteShadowed(f.screens.display, looks.heading, text.text, cell.x, cell.y, kWhite);
        break;
      case GridTextKind::kScene:
        WriteShadowed(f.screens.display, looks.grid, text.text, cell.x, cell.y, kWhite);
        break;
      case GridTextKind::kLocked:
        WriteShadowed(f.screens.display, looks.grid, text.text, cell.x, cell.y, kSilver);
        break;
    }
  }
}

// The selector, the slot's name and its entries, into the display buffer.
void DrawSlotPanel(TForm1& f) {
  Recollection& r = f.recollection;
  RecollectionLooks& looks = Looks(f);
  Picture& display = f.screens.display;
  CopySame(looks.normal, L::kSelectorStrip, display);
  CopySame(looks.highlight, SelectorButton(r.slot), display);
  RecordSlot& slot = CurrentSlot(f);
  // An empty name is replaced by the default and stored at once, which also covers a name emptied
  // in the rename dialog.
  if (slot.name.empty()) {
    slot.name = DefaultSlotName(r.slot);
    StoreRecordSlots(f);
  }
  CopySame(looks.normal, L::kNameArea, display);
  Write(display, looks.name, slot.name, L::kNameArea.x, L::kNameTextY, kWhite);
  // Starts from the bare panel each time, so entries that were removed leave no text behind. Rows
  // are written relative to the panel's corner, hence x 0.
  CopyArea(looks.normal, L::kPanel, looks.slot_panel, 0, 0);
  for (int row = 0; row < slot.Count(); ++row) {
    Write(looks.slot_panel, looks.entry, SceneName(f, slot.entries[static_cast<std::size_t>(row)]),
          0, L::kEntryPitch * row, kWhite);
  }
  CopyArea(looks.slot_panel, PixelRect{0, 0, L::kPanel.width, L::kPanel.height}, display,
           L::kPanel.x, L::kPanel.y);
}

// Nothing is lit any more: the next move hovers afresh.
void ShowDisplay(TForm1& f) {
  f.recollection.lit = {};
  f.recollection.hovered = 0;
  ShowPicture(f, f.screens.display);
}

// The label that follows the pointer while a scene is dragged.
void BuildDragLabel(TForm1& f, int number) {
  RecollectionLooks& looks = Looks(f);
  FillPicture(looks.drag_label, kLabelGrey, kLabelGrey, kLabelGrey);
  WriteShadowed(looks.drag_label, looks.label, SceneName(f, number), 0, 0, kWhite);
}

void StartDrag(TForm1& f, int number, int source_row, int label_x, int label_y, int x, int y) {
  Recollection& r = f.recollection;
  Unlight(f);
  BuildDragLabel(f, number);
  // The pointer keeps its place on the label. A press at (200, 190) on a cell at (191, 185) stores
  // the offset (9, 5), and a move to (300, 250) then puts the label at (291, 245). A source row of
  // -1 means the scene came from the grid.
  r.drag = {true, number, source_row, x - label_x, y - label_y, label_x, label_y};
  Place(f, Looks(f).drag_label, label_x, label_y);
  r.double_click = kDoubleClickTicks;
}

// One blit when the label's old and new places overlap, so that it does not flicker.
void MoveDragLabel(TForm1& f, int x, int y) {
  RecollectionDrag& d = f.recollection.drag;
  const Picture& label = Looks(f).drag_label;
  const int nx = x - d.grab_x;
  const int ny = y - d.grab_y;
  // The joint picture covers both places: a 160 x 16 label moved by (10, -4) needs 170 x 20. It is
  // filled from the display buffer, which erases the old label in the same blit that shows the new
  // one.
  if (std::abs(nx - d.label_x) < label.width && std::abs(ny - d.label_y) < label.height) {
    const int left = std::min(nx, d.label_x);
    const int top = std::min(ny, d.label_y);
    Picture both(label.width + std::abs(nx - d.label_x), label.height + std::abs(ny - d.label_y));
    CopyArea(f.screens.display, PixelRect{left, top, both.width, both.height}, both, 0, 0);
    CopyArea(label, L::kDragLabel, both, nx - left, ny - top);
    Place(f, both, left, top);
  } else {
    ShowArea(f, f.screens.display, PixelRect{d.label_x, d.label_y, label.width, label.height});
    Place(f, label, nx, ny);
  }
  d.label_x = nx;
  d.label_y = ny;
}

void Drop(TForm1& f) {
  Recollection& r = f.recollection;
  RecollectionDrag d = r.drag;
  r.drag = {};
  const int px = d.label_x + L::kDropPointX;
  const int py = d.label_y + L::kDropPointY;
  const bool inside = OverPanel(px, py);
  // For an entry clicked in row 2 and not moved, the label is at y 183 and the drop point at 193,
  // so (193 - 155) / 14 = 2 and the entry returns to its row.
  int row = inside ? (py - L::kPanel.y) / L::kEntryPitch : -1;
  RecordSlot& slot = CurrentSlot(f);
  // An entry dragged out of the panel is removed for good, while a grid scene dropped outside
  // changes nothing.
  if (d.source_row >= 0) {
    RemoveSlotEntry(slot, d.source_row);
    // The removal moved the later rows up by one: an entry taken from row 1 and dropped on row 4
    // goes in at 3.
    if (inside && d.source_row < row) --row;
  }
  if (inside) InsertSlotEntry(slot, row, d.number);
  StoreRecordSlots(f);
  DrawSlotPanel(f);
  ShowDisplay(f);
}

int HoveredButton(int x, int y) {
  for (const int b : {L::kExitButton, L::kPlayButton, L::kClearButton, L::kRenameButton}) {
    if (L::Inside(L::kButton[static_cast<std::size_t>(b)], x, y)) return b;
  }
  return 0;
}

// The scene under the hover code: a grid cell's or a slot entry's, 0 for none.
int HoveredScene(const TForm1& f) {
  const Recollection& r = f.recollection;
  const int code = r.hovered;
  if (code >= 1 && code <= kGridCells) return r.grid.cells[static_cast<std::size_t>(code - 1)];
  if (code >= kHoverSlotEntry && code < kHoverSlotEntry + kShownEntries) {
    return r.slots[static_cast<std::size_t>(r.slot)]
        .entries[static_cast<std::size_t>(code - kHoverSlotEntry)];
  }
  return 0;
}

void Rename(TForm1& f) {
  RecordSlot& slot = CurrentSlot(f);
  SlotNameDialog dialog(slot.name);
  // Holds the game's own input back while the dialog runs; what was drawn is presented first so
  // that it shows behind the dialog.
  f.guards.modal_lock = true;
  PresentChangedScreen(f);
  f.platform.RunModalDialog(dialog.model());
  f.guards.modal_lock = false;
  slot.name = dialog.name();
  StoreRecordSlots(f);
  DrawSlotPanel(f);
  ShowDisplay(f);
}

void PlaySlot(TForm1& f) {
  Recollection& r = f.recollection;
  // A copy, so the replay keeps its own order whatever later happens to the slot. A first entry of
  // 0 means the slot is empty.
  r.playlist = CurrentSlot(f).entries;
  if (r.playlist[0] == 0) return;
  r.position = 0;
  if (!ReplayPlaylistEntry(f, true)) return;
  f.ui.menu.next_scene_visible = r.playlist[1] != 0;
  NotifyMenuStateChanged(f);
}

// Exit drops the looks, so nothing after the switch may use them.
void PressButton(TForm1& f, int button) {
  LightFromHighlight(f, L::kButton[static_cast<std::size_t>(button)]);
  switch (button) {
    case L::kExitButton:
      CloseRecollection(f);
      break;
    case L::kPlayButton:
      PlaySlot(f);
      break;
    case L::kClearButton:
      CurrentSlot(f).entries.fill(0);
      StoreRecordSlots(f);
      DrawSlotPanel(f);
      ShowDisplay(f);
      break;
    case L::kRenameButton:
      Rename(f);
      break;
    default:
      break;
  }
}

// Keeps no state of its own: everything lives in f.recollection, which outlasts a change of screen
// during a replay.
class RecollectionScreen final : public Screen {
 public:
  void MouseMove(TForm1& f, int x, int y) override;
  void MouseDown(TForm1& f, MouseButton button, int x, int y) override;
  void MouseUp(TForm1& f, MouseButton, int x, int y) override {
    if (!f.recollection.drag.active) return;
    Drop(f);
    // The pointer may rest where the list changed under it.
    MouseMove(f, x, y);
  }
  void TimerTick(TForm1& f) override {
    if (f.recollection.double_click > 0) --f.recollection.double_click;
  }
  void EndReplay(TForm1& f, ReplayEnd how) override {
    if (how == ReplayEnd::kEndReplay) {
      ReturnToRecollection(f);
    } else {
      AdvanceRecollectionReplay(f);
    }
  }

 private:
  // Clicks on the tabs; true when one took the click.
  static bool ChooseTab(TForm1& f, int x, int y);
  static void Hover(TForm1& f, int code, PixelRect area);
};

void RecollectionScreen::Hover(TForm1& f, int code, PixelRect area) {
  if (f.recollection.hovered == code) return;
  LightFromHighlight(f, area);
  f.recollection.hovered = code;
}

void RecollectionScreen::MouseMove(TForm1& f, int x, int y) {
  Recollection& r = f.recollection;
  if (!r.looks || r.preview != PreviewState::kIdle) return;
  if (r.drag.active) {
    MoveDragLabel(f, x, y);
    return;
  }
  if (OverPanel(x, y)) {
    const int row = (y - L::kPanel.y) / L::kEntryPitch;
    const RecordSlot& slot = CurrentSlot(f);
    // A panel row below the last entry does not return here but goes on to the later tests, which
    // clear an old highlight if nothing else is hit.
    if (row < slot.Count()) {
      const int code = kHoverSlotEntry + row;
      if (r.hovered != code) {
        LightText(f, EntryRect(row), Looks(f).entry,
                  SceneName(f, slot.entries[static_cast<std::size_t>(row)]), kBlue, false);
        r.hovered = code;
      }
      return;
    }
  }
  if (const int button = HoveredButton(x, y)) {
    Hover(f, kHoverButton + button, L::kButton[static_cast<std::size_t>(button)]);
    return;
  }
  if (L::Inside(L::kSelectorStrip, x, y)) {
    const int slot = std::min((x - L::kSelectorX) / L::kSelectorPitch, kRecordSlots - 1);
    // The current slot's selector is already lit in the display buffer, so only another highlight
    // has to go.
    if (slot == r.slot) {
      Unlight(f);
      r.hovered = 0;
    } else {
      Hover(f, kHoverSlotButton + slot, SelectorButton(slot));
    }
    return;
  }
  const bool over_grid =
      x >= L::kGridX && x < L::kGridHoverRight && y >= L::kGridY && y < L::kGridHoverBottom;
  // The area is exactly three columns wide, 25 to 522, so the column is at most 2. The lowest y,
  // 499, gives row 22 and position 68, well inside the cells.
  const int position = over_grid ? (x - L::kGridX) / L::kCellWidth +
                                       kGridColumns * ((y - L::kGridY) / L::kCellHeight)
                                 : -1;
  const int number = position >= 0 ? r.grid.cells[static_cast<std::size_t>(position)] : 0;
  if (number == 0) {
    // An empty cell lights nothing, so a press there cannot take the scene lit before.
    Unlight(f);
    r.hovered = 0;
    return;
  }
  if (r.hovered == position + 1) return;
  LightText(f, CellRect(position), Looks(f).grid, SceneName(f, number), kLime, true);
  r.hovered = position + 1;
}

// A click on the chapter already shown is taken too, without a redraw, so MouseDown does not go on
// to treat it as something else.
bool RecollectionScreen::ChooseTab(TForm1& f, int x, int y) {
  Recollection& r = f.recollection;
  const int tabs = std::min(r.catalogue.chapter_count, L::kChapterTabs);
  for (int c = 0; c < tabs; ++c) {
    if (!L::Inside(L::kChapterTab[static_cast<std::size_t>(c)], x, y)) continue;
    if (c != r.chapter) {
      r.chapter = c;
      DrawRecollection(f);
    }
    return true;
  }
  const int n = SectionCount(f);
  if (n > 1 && x > L::kSectionX - 1 && x < L::kSectionX + L::kSectionWidth &&
      y > L::kSectionY - 1 && y < L::kSectionY + L::kSectionPitch * n) {
    // Remembered per chapter, so coming back to a chapter shows the section last chosen there. y
    // 217 gives 58 / 58 = 1, the second section.
    r.section[static_cast<std::size_t>(r.chapter)] = (y - L::kSectionY) / L::kSectionPitch;
    DrawRecollection(f);
    return true;
  }
  return false;
}

// The order matters: a click during a preview only stops it, tabs come before scenes, and a double
// click is tested before the press could start another drag. Tabs and the preview stop take any
// button.
void RecollectionScreen::MouseDown(TForm1& f, MouseButton button, int x, int y) {
  Recollection& r = f.recollection;
  if (!r.looks) return;
  if (r.preview == PreviewState::kRunning) {
    r.preview = PreviewState::kAbort;
    return;
  }
  if (ChooseTab(f, x, y)) return;
  const int scene = HoveredScene(f);
  if (button == MouseButton::kLeft && r.double_click > 0 && scene != 0) {
    r.double_click = 0;
    // The playlist holds this scene alone, so its end leads back to the screen.
    r.playlist.fill(0);
    r.playlist[0] = scene;
    r.position = 0;
    ReplayPlaylistEntry(f, true);
    return;
  }
  if (button == MouseButton::kRight) {
    if (scene != 0) PreviewScene(f, scene);
    return;
  }
  if (button != MouseButton::kLeft) return;
  // Presses count down to y 574 while hovers end at 499, so scenes in the lower rows can be
  // dragged without having been lit. An empty cell falls through to the hover code below, which
  // serves the slot selectors lying in the same space.
  if (x > L::kGridX - 1 && x < L::kGridHoverRight && y > L::kGridY - 1 && y < L::kGridClickBottom) {
    const int position =
        (x - L::kGridX) / L::kCellWidth + kGridColumns * ((y - L::kGridY) / L::kCellHeight);
    const int number = position < kGridCells ? r.grid.cells[static_cast<std::size_t>(position)] : 0;
    if (number != 0) {
      const PixelRect cell = CellRect(position);
      StartDrag(f, number, -1, cell.x, cell.y, x, y);
      return;
    }
  }
  // From here the last hover decides and not the press position.
  const int code = r.hovered;
  if (code >= kHoverSlotEntry && code < kHoverSlotEntry + kShownEntries) {
    const int row = code - kHoverSlotEntry;
    const PixelRect entry = EntryRect(row);
    StartDrag(f, CurrentSlot(f).entries[static_cast<std::size_t>(row)], row, entry.x, entry.y, x,
              y);
  } else if (code >= kHoverSlotButton && code < kHoverSlotButton + kRecordSlots) {
    r.slot = code - kHoverSlotButton;
    r.hovered = 0;
    DrawSlotPanel(f);
    ShowDisplay(f);
  } else if (code > kHoverButton && code <= kHoverButton + 7) {
    PressButton(f, code - kHoverButton);
  }
}

}  // namespace

std::unique_ptr<Screen> MakeRecollectionScreen() { return std::make_unique<RecollectionScreen>(); }

void OpenRecollectionLooks(TForm1& f) {
  auto looks = std::make_unique<RecollectionLooks>();
  LoadPicture(f.archives, "ss_kaiso", looks->normal);
  LoadPicture(f.archives, "ss_kaiso2", looks->highlight);
  LoadPicture(f.archives, "ss_kaiso_p", looks->section_tabs);
  looks->grid.font = GlyphFont::Open(kFontFamily, kGridFontSize, false);
  looks->heading.font = GlyphFont::Open(kFontFamily, kGridFontSize, true);
  looks->entry.font = GlyphFont::Open(kFontFamily, kEntryFontSize, false);
  looks->label.font = GlyphFont::Open(kFontFamily, kEntryFontSize, true);
  looks->name.font = GlyphFont::Open(kFontFamily, kNameFontSize, false);
  CopyArea(looks->normal, L::kPanel, looks->slot_panel, 0, 0);
  // Handed over once complete; looks from an earlier opening are freed here.
  f.recollection.looks = std::move(looks);
}

// Everything goes into the display buffer from the ground up, and ShowDisplay brings it to the
// screen in one go. ShowDisplay also clears the hover state, which belonged to the old contents.
void DrawRecollection(TForm1& f) {
  if (!f.recollection.looks) return;
  RecollectionLooks& looks = Looks(f);
  Picture& display = f.screens.display;
  // Black first, so a picture that is missing or smaller than the screen does not leave the former
  // contents around it.
  FillPicture(display, 0, 0, 0);
  CopyArea(looks.normal, PixelRect{0, 0, looks.normal.width, looks.normal.height}, display, 0, 0);
  DrawTabs(f);
  BreakSkipAndAuto(f, true);
  DrawGrid(f);
  DrawSlotPanel(f);
  ShowDisplay(f);
}

}  // namespace tsumugi

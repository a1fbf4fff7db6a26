#pragma once
// What the recollection keeps from start-up to shut-down (the catalogue and the record slots)
// and while its screen is open or one of its scenes is replayed.

#include <array>
#include <memory>

#include "extras/recollection_catalogue.h"
#include "extras/record_slots.h"
#include "extras/replay.h"
#include "image/picture.h"
#include "platform/glyph_font.h"
#include "text/font_text.h"

namespace tsumugi {

// The screen's hover codes.
inline constexpr int kHoverSlotEntry = 200;   // + row
inline constexpr int kHoverButton = 300;      // + button 1..7
inline constexpr int kHoverSlotButton = 400;  // + slot

enum class PreviewState : int { kIdle = 0, kRunning = 1, kAbort = 2 };

struct RecollectionFont {
  std::unique_ptr<GlyphFont> font;  // none when no font is installed: nothing is written
  FontGlyphCache cache;
};

// The pictures and fonts, which live while the screen is open.
struct RecollectionLooks {
  Picture normal;        // ss_kaiso
  Picture highlight;     // ss_kaiso2
  Picture section_tabs;  // ss_kaiso_p
  Picture drag_label{160, 16};
  Picture slot_panel{208, 348};
  RecollectionFont grid;
  RecollectionFont heading;
  RecollectionFont entry;
  RecollectionFont label;
  RecollectionFont name;
};

struct RecollectionDrag {
  bool active = false;
  int number = 0;       // the scene dragged
  int source_row = -1;  // a slot entry's row, -1 for a grid cell
  int grab_x = 0;       // the pointer within the label
  int grab_y = 0;
  int label_x = 0;  // the label's top-left corner on the screen
  int label_y = 0;
};

struct Recollection {
  RecollectionCatalogue catalogue;
  RecordSlots slots{};

  bool open = false;
  int chapter = 0;
  std::array<int, kMaxChapters> section{};  // selected section of each chapter
  int slot = 0;
  SectionGrid grid;
  int hovered = 0;
  PixelRect lit{};  // where the game screen shows a highlight over the display buffer
  RecollectionDrag drag;
  int double_click = 0;  // timer ticks left in which a second press replays
  PreviewState preview = PreviewState::kIdle;
  int previewed = 0;  // the scene of the running preview

  std::array<int, kSlotEntries> playlist{};
  int position = 0;
  ReplayReturn back;

  std::unique_ptr<RecollectionLooks> looks;
};

}  // namespace tsumugi

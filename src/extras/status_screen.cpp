/*
 * Composes the status screen from the game variables, rolls it in over the story and puts the
 * story back on a mouse press. OpenStatus first saves the display buffer in the status state and
 * then draws over it, so RollIn has the old and the new screen side by side. CloseStatus copies
 * the saved picture back and releases it. The pictures drawn are those LoadStatusPictures left in
 * the same state.
 */
#include "extras/status_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/map_control.h"
#include "graphics/effect_loop.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/system_commands.h"
#include "text/quick_buttons.h"

namespace tsumugi {
namespace {

constexpr int kDayVariable = 1;
constexpr int kGaugeVariable = 111;
constexpr int kFirstResultVariable = 300;
constexpr int kGaugeSteps = 30;

constexpr int kRankX = 410;
constexpr int kRankY = 184;
constexpr int kTodayX = 34;
constexpr int kResultX = 246;
constexpr int kCalendarY = 374;
constexpr int kColumnWidth = 368;
constexpr int kRowHeight = 24;
constexpr int kGaugeX = 318;
constexpr int kGaugeY = 268;
constexpr int kGaugePitch = 14;

// The roll: the split line starts at 32 rows and moves 32 rows per 10 ms.
constexpr int kRollRows = 32;
constexpr int kRollPeriodMs = 10;

// A result longer than 31 characters is cut. "st_wnr%02d" with 7 gives "st_wnr07".
std::string Numbered(const char* format, int n) {
  char name[32];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

void DrawStatus(TForm1& f) {
  StatusState& s = f.status;
  const StatusPictures& p = s.pictures;
  Picture& display = f.screens.display;
  display = Picture(kScreenWidth, kScreenHeight);  // the game screen's size, whatever st_base is
  CopyArea(p.base, {0, 0, p.base.width, p.base.height}, display, 0, 0);

  // A map number outside 1 to 4, or one whose picture is empty, draws no rank and leaves 0 in the
  // state.
  const int map = f.vars.V[kMapNumberVariable];
  s.rank = map >= 1 && map <= kStatusRanks && !p.ranks[static_cast<std::size_t>(map - 1)].empty()
               ? map
               : 0;
  if (s.rank != 0) {
    BlendMaskedStacked(display, kRankX, kRankY, p.ranks[static_cast<std::size_t>(s.rank - 1)]);
  }

  std::array<int, kMatches> results{};
  for (int m = 0; m < kMatches; ++m)
    results[static_cast<std::size_t>(m)] = f.vars.V[kFirstResultVariable + m];
  s.calendar = CalendarOf(f.vars.V[kDayVariable], results);
  if (const int d = s.calendar.today; d != 0) {
    // Day 10 is column 1, row 1, so its marker goes to x 34 + 368 = 402 and y 374 + 24 = 398.
    BlendMaskedStacked(display, kTodayX + kColumnWidth * CalendarColumn(d),
                       kCalendarY + kRowHeight * CalendarRow(d), p.today);
  }
  for (const CalendarMark& mark : s.calendar.results) {
    BlendMaskedStacked(display, kResultX + kColumnWidth * CalendarColumn(mark.day),
                       kCalendarY + kRowHeight * CalendarRow(mark.day),
                       p.results[static_cast<std::size_t>(mark.result - 1)]);
  }

  // The clamp bounds the drawing loop: 45 draws 30 steps, the last at x 318 + 14 * 29 = 724, and a
  // negative value draws none.
  s.gauge = std::clamp(f.vars.V[kGaugeVariable], 0, kGaugeSteps);
  for (int k = 0; k < s.gauge; ++k) {
    BlendMaskedStacked(display, kGaugeX + kGaugePitch * k, kGaugeY, p.gauge);
  }
}

// Row k of `to`'s first `rows` rows shows row k * height / rows of `from`: the whole of it
// squeezed into them.
void SqueezeRows(const Picture& from, Picture& to, int first, int rows) {
  for (int k = 0; k < rows; ++k) {
    // Multiplying before dividing spreads the skipped rows evenly: 600 rows squeezed into 32 take
    // source row 18 for row 1 and row 581 for row 31.
    const int source = static_cast<int>(static_cast<long long>(k) * from.height / rows);
    // The length comes from the target alone, so both pictures need rows of the same size.
    std::copy_n(from.Row(source), to.stride, to.Row(first + k));
  }
}

// The new screen rolls down over the old one, both squeezed to their share of the height.
void RollIn(TForm1& f) {
  const Picture& fresh = f.screens.display;
  const Picture& old = f.status.back;
  Picture& blend = f.screens.blend;
  BeginEffectLoop(f);
  RestartFrameClock(f);
  // g is the height of the new screen's share. The loop ends once g reaches the full height
  // without showing that frame, so the caller has to show the finished picture.
  for (int g = kRollRows; g < kScreenHeight && !f.closed;) {
    SqueezeRows(fresh, blend, 0, g);
    SqueezeRows(old, blend, g, kScreenHeight - g);
    ShowPicture(f, blend);
    g += kRollRows * WaitFrameSlot(f, kRollPeriodMs);
  }
  EndEffectLoop(f);
}

void CloseStatus(TForm1& f) {
  StatusState& s = f.status;
  // The story picture has to be back in the display buffer before it is shown below and before its
  // saved copy is released.
  f.screens.display = s.back;
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
  ShowPicture(f, f.screens.display);
  SwitchScreenMode(f, kScreenStory);
  s.back = Picture{};
  // The screen came back with the status button lit; the pointer may have left it since.
  HoverQuickButtons(f, f.pointer_x, f.pointer_y);
}

class StatusScreen final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton, int, int) override { CloseStatus(f); }
};

}  // namespace

void LoadStatusPictures(TForm1& f) {
  StatusPictures& p = f.status.pictures;
  const ArchiveSet& a = f.archives;
  // Starting from empty pictures keeps nothing from an earlier call.
  p = StatusPictures{};
  LoadPicture(a, "st_base", p.base);
  LoadPicture(a, "st_gage", p.gauge);
  LoadPicture(a, "st_today", p.today);
  for (int n = 1; n <= kResultMarks; ++n) {
    LoadPicture(a, Numbered("st_wnr%02d", n), p.results[static_cast<std::size_t>(n - 1)]);
  }
  for (int n = 1; n <= kStatusRanks; ++n) {
    LoadPicture(a, Numbered("st_rank%d", n), p.ranks[static_cast<std::size_t>(n - 1)]);
  }
}

void OpenStatus(TForm1& f) {
  f.guards.menu_lock = true;
  NotifyMenuStateChanged(f);
  // Held through the drawing and the roll and dropped just before the mode changes, while
  // menu_lock stays set until CloseStatus.
  f.guards.modal_lock = true;
  // An unset map or day counts as 1, and the 1 is stored in the variable itself, so it remains
  // after the screen closes.
  if (f.vars.V[kMapNumberVariable] == 0) f.vars.V[kMapNumberVariable] = 1;
  if (f.vars.V[kDayVariable] == 0) f.vars.V[kDayVariable] = 1;
  // This has to precede DrawStatus, which replaces the display buffer.
  f.status.back = f.screens.display;
  DrawStatus(f);
  RollIn(f);
  // A close request still pending after the roll is answered here, before the complete screen is
  // shown and the mode changes.
  if (f.guards.abort_request == kAbortClose) AnswerEffectAbort(f);
  ShowPicture(f, f.screens.display);
  f.guards.modal_lock = false;
  SwitchScreenMode(f, kScreenStatus);
}

std::unique_ptr<Screen> MakeStatusScreen() { return std::make_unique<StatusScreen>(); }

}  // namespace tsumugi

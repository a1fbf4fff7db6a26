/*
 * Lets the player pick two destinations on a map and hands them to the script as flags. CmdMap
 * reads the choices, loads the pictures, fades the map in and switches to map mode; from then on
 * mouse events and frame passes work on the shared state in f.map. Hover records the area, row or
 * button under the pointer, and a click on the map or a list acts on what the last hover recorded.
 * The step goes from first choice to second to confirmation, where Confirm sets both flags and
 * returns to story mode.
 */
#include "extras/map_screen.h"

#include <cstdio>
#include <optional>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/map_drawing.h"
#include "graphics/transition.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "script/system_commands.h"

namespace tsumugi {
namespace {

constexpr int kRankX = 0;
constexpr int kRankY = 460;
constexpr int kFadeStep = 4;
constexpr int kFadePeriodMs = 10;
constexpr int kBlinks = 5;
constexpr int kBlinkMs = 50;
// The tick re-hovers on one pass in 16.
constexpr int kRehoverPeriod = 16;
// FramePass counts before it tests, so the re-hover comes on passes 14, 30, 46 and so on.
constexpr int kRehoverPass = 14;

// `b` may be left out, as printf ignores surplus arguments. "tr_mask%d%d" with 2 and 5 gives
// "tr_mask25"; anything over 31 characters is cut.
std::string Numbered(const char* format, int a, int b = 0) {
  char name[32];
  std::snprintf(name, sizeof name, format, a, b);
  return name;
}

// A map picture of another size (or none) still fills the game screen: the rest stays black.
Picture ScreenSized(const ArchiveSet& archives, const std::string& name) {
  Picture loaded;
  Picture screen(kScreenWidth, kScreenHeight);
  if (LoadPicture(archives, name, loaded)) {
    CopyArea(loaded, {0, 0, loaded.width, loaded.height}, screen, 0, 0);
  }
  return screen;
}

void LoadMapPictures(TForm1& f, int map) {
  MapPictures& p = f.map.pictures;
  const ArchiveSet& a = f.archives;
  p = MapPictures{};
  p.normal = ScreenSized(a, Numbered("tr_base%da", map));
  p.highlighted = ScreenSized(a, Numbered("tr_base%db", map));
  Picture rank;
  // The rank goes on both bases: an area lit from the highlighted one would otherwise wipe out the
  // part of the rank it covers.
  if (LoadPicture(a, Numbered("tr_rank%d", map), rank)) {
    BlendMaskedStacked(p.normal, kRankX, kRankY, rank);
    BlendMaskedStacked(p.highlighted, kRankX, kRankY, rank);
  }
  LoadPicture(a, "tr_hitmap", p.hit_map);
  for (int area = 1; area <= kMapAreas; ++area) {
    const auto i = static_cast<std::size_t>(area - 1);
    LoadPicture(a, Numbered("tr_mask%d%d", map, area), p.masks[i]);
    LoadPicture(a, Numbered("tr_sel%d", area), p.plates[i]);
  }
  LoadPicture(a, "tr_sel", p.row);
  LoadPicture(a, "tr_sel_om", p.row_lit);
  LoadPicture(a, "tr_choice", p.choice);
  LoadPicture(a, "tr_confirm", p.confirm);
  LoadPicture(a, "tr_ok", p.ok);
  LoadPicture(a, "tr_ok_om", p.ok_lit);
  LoadPicture(a, "tr_ret", p.back);
  LoadPicture(a, "tr_ret_om", p.back_lit);
}

// The choices of `map`; nothing when `mapctrl` or its section is missing.
std::optional<MapChoices> ReadChoices(TForm1& f, int map) {
  if (!LoadScript(f, "mapctrl", kTargetData)) return std::nullopt;
  return ReadMapChoices(f.script.data_buffer.data(), f.script.data_size, map,
                        [&f](int flag) { return f.vars.F.Test(flag); });
}

void FadeInMap(TForm1& f) {
  ScreenBuffers& s = f.screens;
  s.saved_display = s.display;
  s.display = f.map.pictures.normal;
  s.background = s.display;
  CrossFade(f, kFadeStep, kFadePeriodMs);
  if (f.guards.abort_request == kAbortClose) AnswerEffectAbort(f);
}

// The area under (x, y), when it has something to choose.
int SelectableAreaAt(const TForm1& f, int x, int y) {
  const int area = MapAreaAt(f.map.pictures.hit_map, x, y);
  if (area == 0 || f.map.choices[static_cast<std::size_t>(area - 1)].count == 0) return 0;
  return area;
}

// The hover itself records the row's text, flag and value for the current step, so ClickList has
// nothing left to store. m.area is at least 1 here, because a list opens only over a selectable
// area.
void HoverRow(TForm1& f, int x, int y) {
  MapState& m = f.map;
  const PixelRect& l = m.list;
  const bool inside = x >= l.x && x < l.x + l.width && y >= l.y && y < l.y + l.height;
  if (!inside) {
    if (m.row != 0) ShowListRow(f, 0);
    m.row = 0;
    return;
  }
  // Rows count from 1: for a list at y 100 with bands 20 high, y 145 gives 45 / 20 + 1 = 3.
  const int row = (y - l.y) / ListRowBand(f, 1).height + 1;
  if (row == m.row) return;
  m.row = row;
  ShowListRow(f, row);
  const MapChoice& choice =
      m.choices[static_cast<std::size_t>(m.area - 1)].rows[static_cast<std::size_t>(row - 1)];
  const int flag = m.flag_base + row - 1;
  if (m.step == kMapFirst) {
    m.first = choice.text;
    m.first_flag = flag;
    f.vars.S[sys::kFirstMapChoice] = choice.value;
  } else {
    m.second = choice.text;
    m.second_flag = flag;
    f.vars.S[sys::kSecondMapChoice] = choice.value;
  }
}

void HoverArea(TForm1& f, int x, int y) {
  MapState& m = f.map;
  const int area = SelectableAreaAt(f, x, y);
  if (area == m.area) return;
  ShowHoveredArea(f, area);
  m.area = area;
  m.flag_base = MapChoiceFlag(f.vars.V[kMapNumberVariable], area, 0);
}

int ButtonAt(int x, int y) {
  for (const int button : {kMapOk, kMapReturn}) {
    const PixelRect r = MapButtonRect(button);
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return button;
  }
  return kMapNoButton;
}

void Hover(TForm1& f, int x, int y) {
  MapState& m = f.map;
  if (m.step == kMapConfirm) {
    const int button = ButtonAt(x, y);
    if (button != m.button) ShowMapButton(f, button);
    m.button = button;
  } else if (m.list_shown) {
    HoverRow(f, x, y);
  } else {
    HoverArea(f, x, y);
  }
}

// Flashes the row between its plain look in the display buffer and its lit look in the scene
// buffer, 5 rounds of 50 + 50 ms, ending lit. The lock gets its former value back instead of being
// cleared, so one held by a caller survives.
void BlinkRow(TForm1& f, int row) {
  const PixelRect band = ListRowBand(f, row);
  const bool was_locked = f.guards.modal_lock;
  f.guards.modal_lock = true;
  RestartFrameClock(f);
  for (int i = 0; i < kBlinks && !f.closed; ++i) {
    ShowArea(f, f.screens.display, band);
    WaitFrameSlot(f, kBlinkMs);
    ShowArea(f, f.screens.scene, band);
    WaitFrameSlot(f, kBlinkMs);
  }
  f.guards.modal_lock = was_locked;
}

// A right click undoes one thing: an open list closes first; without one, the second choice goes
// back to the first, or the confirmation to the second.
void StepBack(MapState& m) {
  if (m.step != kMapConfirm && m.list_shown) {
    m.list_shown = false;
  } else if (m.step == kMapSecond) {
    m.step = kMapFirst;
  } else if (m.step == kMapConfirm) {
    m.step = kMapSecond;
  }
}

void ClickList(TForm1& f) {
  MapState& m = f.map;
  // Row 0 means the click fell outside the list, which closes it without a step forward.
  if (m.row != 0) {
    // Keeps moves and clicks that arrive during the blink from changing the row or the step.
    m.busy = true;
    BlinkRow(f, m.row);
    m.busy = false;
    m.step = m.step == kMapFirst ? kMapSecond : kMapConfirm;
  }
  m.list_shown = false;
  m.area = 0;
  m.row = 0;
}

// OK: the two choices' flags are set and the script goes on after `@map`.
void Confirm(TForm1& f) {
  MapState& m = f.map;
  // Both flags are read before the mode switch, because Leave resets their numbers in f.map to -1.
  f.vars.F.Set(m.first_flag);
  f.vars.F.Set(m.second_flag);
  SwitchScreenMode(f, kScreenStory);
}

class MapScreen final : public Screen {
 public:
  void Leave(TForm1& f) override {
    const std::string first = f.map.first;
    const std::string second = f.map.second;
    // The pictures go with the screen; the last choices stay readable in the dump.
    f.map = MapState{};
    f.map.first = first;
    f.map.second = second;
  }

  void MouseMove(TForm1& f, int x, int y) override {
    if (!f.map.busy) Hover(f, x, y);
  }

  void MouseDown(TForm1& f, MouseButton button, int x, int y) override {
    MapState& m = f.map;
    if (m.busy) return;
    if (button == MouseButton::kRight) {
      StepBack(m);
    } else if (button != MouseButton::kLeft) {
      return;
    } else if (m.step == kMapConfirm) {
      const int hit = ButtonAt(x, y);
      if (hit == kMapOk) {
        Confirm(f);
        return;
      }
      if (hit != kMapReturn) return;
      // The return button starts both choices over, while a right click here goes back to the
      // second.
      m.step = kMapFirst;
      m.list_shown = false;
      m.area = 0;
    } else if (m.list_shown) {
      ClickList(f);
      if (f.closed) return;
    } else {
      m.list_shown = m.area != 0;
    }
    DrawMapStep(f);
  }

  bool FramePass(TForm1& f, std::uint32_t) override {
    MapState& m = f.map;
    // Something may have changed under a still pointer.
    if (++m.passes % kRehoverPeriod == kRehoverPass && !m.busy) Hover(f, f.pointer_x, f.pointer_y);
    return true;
  }
};

}  // namespace

int CmdMap(TForm1& f, char*) {
  int& map = f.vars.V[kMapNumberVariable];
  // Written back through the reference, because HoverArea reads the same variable to work out flag
  // numbers.
  if (map == 0) map = 1;
  if (std::optional<MapChoices> choices = ReadChoices(f, map)) {
    MapState& m = f.map;
    m = MapState{};
    m.choices = *choices;
    // Stays set until the mode switch is done, so the map takes no input while it loads and fades
    // in.
    m.busy = true;
    LoadMapPictures(f, map);
    const bool was_locked = f.guards.modal_lock;
    FadeInMap(f);
    f.guards.modal_lock = was_locked;
    m.step = kMapFirst;
    SwitchScreenMode(f, kScreenMap);
    m.busy = false;
  }
  BreakSkipAndAuto(f, false);
  return kYield;
}

int CmdChgprm(TForm1& f, char*) {
  ShowPicture(f, f.screens.display);
  return kYield;
}

// The display buffer has the plain look and the scene buffer the lit one, so a button or row
// highlight takes a single rectangle from the scene.
void PaintMap(TForm1& f) {
  const MapState& m = f.map;
  ShowPicture(f, f.screens.display);
  if (m.step == kMapConfirm && m.button != kMapNoButton) {
    ShowArea(f, f.screens.scene, MapButtonRect(m.button));
  } else if (m.list_shown && m.row != 0) {
    ShowArea(f, f.screens.scene, ListRowBand(f, m.row));
  }
}

std::unique_ptr<Screen> MakeMapScreen() { return std::make_unique<MapScreen>(); }

}  // namespace tsumugi

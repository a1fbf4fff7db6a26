/*
 * Runs the player's choices from the script command to the jump into the chosen alternative.
 * CmdSelect and CmdClickmap fill the table in f.choice and set its kind, which then gates the
 * pointer handlers: ChoiceHover keeps the hovered entry current, and ChoiceClick acts on that
 * entry, not on a position. A timed click map can also end through ChoiceTick. These ways all meet
 * in JumpToEntry, which moves the read offset and asks for the next fetch. CmdSwitch sets the
 * offset directly and never waits.
 */
#include "script/choices.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/diagnostics.h"
#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/script_text.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "script/choice_reading.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "script/script_values.h"
#include "sound/sound_engine.h"
#include "text/glyph_renderer.h"
#include "text/message_window.h"
#include "text/text_page.h"

namespace tsumugi {
namespace {

constexpr int kBlinkSlotMs = 100;
constexpr int kBlinks = 4;
constexpr int kReplayBlinks = 14;
constexpr int kNovelTextOffsetY = 5;

// Both callbacks hold the form by reference, so the context must not outlive it.
ChoiceLineContext LineContext(TForm1& f) {
  return ChoiceLineContext{
      [&f](std::string_view condition) { return EvaluateScriptCondition(f, condition); },
      [&f](int n) { return std::string(f.vars.String(n)); }};
}

// Stays silent while the script is being skipped.
void PlaySystemSound(TForm1& f, const char* name) {
  if (f.script.skip_mode == 0) PlaySoundByName(f, name);
}

PixelRect EntryRect(const ChoiceEntry& e) {
  return PixelRect{e.left, e.top, e.right - e.left, e.bottom - e.top};
}

// Goes on in the chosen alternative; entry 0 is the end of the construct.
void JumpToEntry(TForm1& f, int entry) {
  // The clamp keeps the index inside the table. The timer and the resume point are cleared with
  // the jump because a save made during a later choice would otherwise resume at this one's point.
  f.script.saved.read_offset = f.choice.entries[std::clamp(entry, 0, kMaxChoices)].body;
  f.choice.timed_ticks = 0;
  f.choice.timed_entry = 0;
  f.vars.S[sys::kResumePoint] = 0;
  f.script.saved.fetch = true;
}

// Counts bytes, not characters; a full-width Shift-JIS character takes two.
std::size_t LongestText(const ChoiceState& choice) {
  std::size_t longest = 0;
  for (int i = 1; i <= choice.count; ++i)
    longest = std::max(longest, choice.entries[i].text.size());
  return longest;
}

// The plates for texts this long: the wide ones when the layout asks for them and they exist.
bool LoadPlates(TForm1& f, std::size_t longest, Picture& normal, Picture& highlighted) {
  // The setting is doubled to compare with bytes: 10 asks for the wide plates from 20 bytes on,
  // and 0 or less asks for them at any length. If either wide picture fails to load, the ordinary
  // pair is tried.
  const bool wide = longest >= static_cast<std::size_t>(std::max(f.config.SELECT_EXPAND, 0)) * 2;
  if (wide && LoadPicture(f.archives, "sys_sww", normal) &&
      LoadPicture(f.archives, "sys_sww2", highlighted)) {
    return true;
  }
  return LoadPicture(f.archives, "sys_sw", normal) &&
         LoadPicture(f.archives, "sys_sw2", highlighted);
}

void DrawNormalPlates(TForm1& f) {
  ChoiceState& c = f.choice;
  Picture normal;
  Picture highlighted;
  // Copied before any plate is drawn, so both pictures share one background and an entry can be
  // lit or dimmed by showing its rectangle from one or the other.
  c.highlight = f.screens.display;
  Picture height_reference;
  LoadPlates(f, LongestText(c), normal, highlighted);
  // Text rows follow the normal plate's height whichever plates are drawn.
  const int text_base = LoadPicture(f.archives, "sys_sw", height_reference)
                            ? height_reference.height / 4
                            : normal.height / 4;
  c.plate_width = normal.width;
  // The picture stacks two halves, so a height of 80 makes a plate of 40, and the quarter taken
  // above, 20, is its middle.
  c.plate_height = normal.height / 2;
  c.plate_left = (kScreenWidth - c.plate_width) / 2;
  // Layout values from the game go through 64 bits and stay within reach of the screen.
  c.pitch = ClampCoordinate(f.config.SELECT_Y_PITCH);
  // Centres the rows on SELECT_Y_POS: with position 300, pitch 60 and three entries the first top
  // is 300 - 30 * 3 = 210, and the others follow at 270 and 330.
  c.first_top =
      ClampCoordinate(f.config.SELECT_Y_POS - static_cast<long long>(c.pitch / 2) * c.count);
  for (int i = 1; i <= c.count; ++i) {
    const int top = ClampCoordinate(c.first_top + static_cast<long long>(i - 1) * c.pitch);
    ChoiceEntry& e = c.entries[i];
    e.left = c.plate_left;
    e.top = top;
    e.right = c.plate_left + c.plate_width;
    e.bottom = top + c.plate_height;
    if (!normal.empty()) BlendMaskedStacked(f.screens.display, c.plate_left, top, normal);
    if (!highlighted.empty()) BlendMaskedStacked(c.highlight, c.plate_left, top, highlighted);
    const int text_y = ClampCoordinate(static_cast<long long>(top) + text_base -
                                       f.config.FONT_SIZE / 2 - f.config.SELECT_TXT_OY);
    DrawTextCentred(f, e.text, kScreenWidth / 2, f.screens.display, 0, text_y);
    DrawTextCentred(f, e.text, kScreenWidth / 2, c.highlight, 2, text_y);
  }
  SelectTextColour(f, 0);
  ShowPicture(f, f.screens.display);
}

void DrawNovelPlates(TForm1& f) {
  ChoiceState& c = f.choice;
  Picture normal;
  Picture highlighted;
  LoadPicture(f.archives, "sys_sww", normal);
  LoadPicture(f.archives, "sys_sww2", highlighted);
  c.highlight = f.screens.display;
  const int left = (kScreenWidth - normal.width) / 2;
  for (int i = 1; i <= c.count; ++i) {
    ChoiceEntry& e = c.entries[i];
    // Plates sit on the text rows from the page's current row on. At row 5, with a pitch of 30 and
    // an offset of 40, the first top is 190 and the second 220. Rows and plates are not tied in
    // height, so hits are tested by rectangle for this kind.
    const int row = f.text.saved.page.row + i - 1;
    e.left = left;
    e.right = left + normal.width;
    e.top =
        ClampCoordinate(static_cast<long long>(row) * f.config.TX2_PITCH_Y + f.config.TX2_OFS_Y);
    e.bottom = e.top + normal.height / 2;
    if (!normal.empty()) BlendMaskedStacked(f.screens.display, left, e.top, normal);
    if (!highlighted.empty()) BlendMaskedStacked(c.highlight, left, e.top, highlighted);
    const int centre = (e.left + e.right) / 2;
    DrawTextCentred(f, e.text, centre, f.screens.display, 7, e.top + kNovelTextOffsetY);
    DrawTextCentred(f, e.text, centre, c.highlight, 4, e.top + kNovelTextOffsetY);
  }
  SelectTextColour(f, 0);
  ShowPicture(f, f.screens.display);
}

// The entry under the pointer of a select, 0 for none.
int SelectEntryAt(const TForm1& f, int x, int y) {
  const ChoiceState& c = f.choice;
  if (f.choice.kind == kChoiceSelect) {
    const int half = c.plate_width / 2;
    // Ordinary selects are hit by row of the pitch, not by plate, so a gap below a plate still
    // belongs to it. The check for a pitch of 0 or less also guards the division below.
    if (c.pitch <= 0 || x <= kScreenWidth / 2 - half || x >= kScreenWidth / 2 + half) return 0;
    if (y <= c.first_top || y >= c.first_top + static_cast<long long>(c.pitch) * c.count) return 0;
    // With a first top of 210 and a pitch of 60, y = 275 gives 65 / 60 + 1 = 2.
    return (y - c.first_top) / c.pitch + 1;
  }
  for (int i = 1; i <= c.count; ++i) {
    const ChoiceEntry& e = c.entries[i];
    if (e.left < x && x < e.right && e.top < y && y < e.bottom) return i;
  }
  return 0;
}

void HoverSelect(TForm1& f, int x, int y) {
  ChoiceState& c = f.choice;
  const int entry = SelectEntryAt(f, x, y);
  if (entry == c.hovered) return;
  // Every entry is shown again, which dims the old one and lights the new one in a single pass.
  for (int i = 1; i <= c.count; ++i) {
    ShowArea(f, i == entry ? c.highlight : f.screens.display, EntryRect(c.entries[i]));
  }
  c.hovered = entry;
}

// The high four bits of each channel of the parts picture at (x, y), as 0x00RRGGBB.
std::optional<std::uint32_t> PartsColourAt(const Picture& parts, int x, int y) {
  // Outside the picture there is no value, and that equals no area's colour.
  if (x < 0 || y < 0 || x >= parts.width || y >= parts.height) return std::nullopt;
  // Pixels are stored blue, green, red, hence the reversed indices. Red 0x87, green 0x4F and blue
  // 0x12 give 0x804010.
  const std::uint8_t* p = parts.Row(y) + x * 3;
  return static_cast<std::uint32_t>((p[2] & 0xF0) << 16 | (p[1] & 0xF0) << 8 | (p[0] & 0xF0));
}

int ClickMapAreaAt(const TForm1& f, int x, int y) {
  const ChoiceState& c = f.choice;
  // Where areas overlap, the lowest number wins.
  for (int i = 1; i <= c.count; ++i) {
    const ChoiceEntry& e = c.entries[i];
    // An area that cannot be chosen is not a hit, whatever its kind.
    if (!e.defined) continue;
    if (e.kind == AreaKind::kColour) {
      if (PartsColourAt(f.screens.parts, x, y) == e.colour) return i;
    } else if (e.left < x && x < e.right && e.top < y && y < e.bottom) {
      return i;
    }
  }
  return 0;
}

// The first character of the label chooses the effect: `*` copies the area's rectangle from the
// parts picture, and `#` also copies the second source if the area has one. Other labels leave the
// picture as it is.
bool HasHighlight(const ChoiceEntry& e) {
  return !e.text.empty() && (e.text[0] == '*' || e.text[0] == '#');
}

void HoverClickMap(TForm1& f, int x, int y) {
  ChoiceState& c = f.choice;
  const int hit = ClickMapAreaAt(f, x, y);
  if (hit == c.hovered) return;
  if (c.hovered > 0 && HasHighlight(c.entries[c.hovered])) {
    ShowArea(f, f.screens.display, EntryRect(c.entries[c.hovered]));
  }
  c.hovered = hit;
  if (hit == 0) {
    // The whole picture is shown because a `#` area may have drawn its second part outside its own
    // rectangle.
    ShowPicture(f, f.screens.display);
    return;
  }
  const ChoiceEntry& e = c.entries[hit];
  // Starts again from the plain display, so nothing of the previously hovered area stays in the
  // highlight.
  c.highlight = f.screens.display;
  if (HasHighlight(e)) CopyArea(f.screens.parts, EntryRect(e), c.highlight, e.left, e.top);
  if (HasHighlight(e) && e.text[0] == '#' && e.second_source) {
    CopyArea(f.screens.parts, PixelRect{e.sx1, e.sy1, e.sx2 - e.sx1, e.sy2 - e.sy1}, c.highlight,
             e.dx, e.dy);
  }
  ShowPicture(f, c.highlight);
}

void BlinkPlate(TForm1& f, int entry) {
  const PixelRect plate = EntryRect(f.choice.entries[entry]);
  // Both counts are even and odd steps show the highlight, so the plate ends up lit. The slots
  // come to 400 ms for a player's click and 1400 ms during a replay.
  const int blinks = f.vars.S[sys::kChoiceRecord] == 2 ? kReplayBlinks : kBlinks;
  // The earlier lock state is put back at the end, so a lock already held by a caller survives the
  // blinking.
  const bool was_locked = f.guards.modal_lock;
  f.guards.modal_lock = true;
  RestartFrameClock(f);
  for (int i = 0; i < blinks; ++i) {
    ShowArea(f, i % 2 == 0 ? f.screens.display : f.choice.highlight, plate);
    WaitFrameSlot(f, kBlinkSlotMs);
  }
  f.guards.modal_lock = was_locked;
}

void RecordChoice(TForm1& f, int entry) {
  // Only mode 1 records; mode 2 replays. A full record drops further choices, and an entry number
  // of at most 32 fits its byte.
  if (f.vars.S[sys::kChoiceRecord] != 1) return;
  const int at = f.vars.S[sys::kRecordedChoices];
  if (at < 0 || at >= kChoiceRecordSize) return;
  f.choice.record[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(entry);
  f.vars.S[sys::kRecordedChoices] = at + 1;
}

// A replaying choice record answers the select at once. The record goes back to recording only
// after this choice, so the replayed choice is not recorded a second time.
void ReplayRecordedChoice(TForm1& f) {
  if (f.vars.S[sys::kChoiceRecord] != 2) return;
  const int at = f.vars.S[sys::kReplayPosition];
  const int entry =
      at >= 0 && at < kChoiceRecordSize ? f.choice.record[static_cast<std::size_t>(at)] : 0;
  // The position advances even when the recorded number does not fit, so one mismatch does not
  // hold up the rest of the record.
  f.vars.S[sys::kReplayPosition] = at + 1;
  // A record that does not fit this select (the script changed) leaves it to the player.
  if (entry >= 1 && entry <= f.choice.count) {
    f.choice.hovered = entry;
    ChoiceClick(f, MouseButton::kLeft);
  }
  if (f.vars.S[sys::kReplayPosition] >= f.vars.S[sys::kRecordedChoices]) {
    f.vars.S[sys::kChoiceRecord] = 1;
    // Later choices are appended right behind the last one replayed.
    f.vars.S[sys::kRecordedChoices] = f.vars.S[sys::kReplayPosition];
  }
}

}  // namespace

int CmdSelect(TForm1& f, char* args) {
  ChoiceState& c = f.choice;
  const std::string_view expression = TrimBlanks(args);
  // An argument that evaluates to 1 or more answers the select without showing it; 0 or no
  // argument lets the player choose.
  const int preset = expression.empty() ? 0 : EvaluateScriptExpression(f, expression);
  if (preset == 0) BreakSkipAndAuto(f, false);
  f.script.saved.fetch = true;
  PlaySystemSound(f, "SSE02");
  f.guards.modal_lock = true;
  f.choice.kind = IsNovelMode(f) ? kChoiceSelectNovel : kChoiceSelect;
  // The table is read even for a preset, since the jump needs the body offset of its entry.
  ReadSelectAlternatives(f.script.script_buffer.data(), f.script.saved.script_size,
                         f.script.saved.read_offset, LineContext(f), c);
  if (preset != 0) {
    f.guards.modal_lock = false;
    f.choice.kind = kChoiceNone;
    // A preset outside the entries chooses nothing: the script goes on past the construct.
    if (preset >= 1 && preset <= c.count) JumpToEntry(f, preset);
    return kYield;
  }
  // Must be taken before the plates are drawn: ChoiceClick and DropWaitingSelect remove an
  // ordinary select by putting this picture back.
  f.screens.saved_display = f.screens.display;
  if (f.choice.kind == kChoiceSelect) {
    DrawNormalPlates(f);
  } else {
    DrawNovelPlates(f);
  }
  // Looking at entry 1 is enough, since all plates of a select have the same size.
  if (c.count == 0) {
    ReportFault(f, "@select has no alternative to choose");
  } else if (c.entries[1].right <= c.entries[1].left || c.entries[1].bottom <= c.entries[1].top) {
    ReportFault(
        f, c.kind == kChoiceSelect
               ? "@select cannot be chosen: the choice plates sys_sw and sys_sw2 are missing"
               : "@select cannot be chosen: the choice plates sys_sww and sys_sww2 are missing");
  }
  // -1 differs from every result of the hit test, so the first hover redraws the entries even when
  // the pointer is on none.
  c.hovered = -1;
  ChoiceHover(f, f.pointer_x, f.pointer_y);
  f.guards.modal_lock = false;
  ReplayRecordedChoice(f);
  return kYield;
}

int CmdClickmap(TForm1& f, char* args) {
  BreakSkipAndAuto(f, false);
  f.script.saved.fetch = true;
  const std::string name(TrimBlanks(args));
  ChoiceState& c = f.choice;
  // A map without this section offers nothing to choose: the script runs on past the construct.
  if (!LoadScript(f, "map", kTargetData) ||
      !ReadClickMapAreas(f.script.data_buffer.data(), f.script.data_size, name, c)) {
    ReportFault(f, "@clickmap has nothing to choose: the script map has no section '" +
                       SjisToUtf8(name) + "'");
    return kYield;
  }
  // Starts at 0, not -1, because the picture on screen is already the plain one and needs no
  // redraw until an area is hit.
  c.hovered = 0;
  f.choice.kind = kChoiceClickMap;
  // Has to follow ReadClickMapAreas, whose count decides which `{` lines find an area. The lines
  // come from the running script, the areas from the data buffer.
  ReadClickMapAlternatives(f.script.script_buffer.data(), f.script.saved.script_size,
                           f.script.saved.read_offset, LineContext(f), c);
  ChoiceHover(f, f.pointer_x, f.pointer_y);
  return kYield;
}

int CmdSwitch(TForm1& f, char* args) {
  const std::string name(TrimBlanks(args));
  f.script.saved.read_offset = SwitchTarget(
      f.script.script_buffer.data(), f.script.saved.script_size, f.script.saved.read_offset, name,
      [&f](std::string_view condition) { return EvaluateScriptCondition(f, condition); });
  f.script.saved.fetch = true;
  return kYield;
}

void ChoiceHover(TForm1& f, int x, int y) {
  switch (f.choice.kind) {
    case kChoiceSelect:
    case kChoiceSelectNovel:
      HoverSelect(f, x, y);
      break;
    case kChoiceClickMap:
      HoverClickMap(f, x, y);
      break;
    default:
      break;
  }
}

void ChoiceClick(TForm1& f, MouseButton) {
  ChoiceState& c = f.choice;
  const int kind = f.choice.kind;
  if (kind != kChoiceSelect && kind != kChoiceSelectNovel && kind != kChoiceClickMap) return;
  const int entry = c.hovered;
  // Turns away both -1 and 0, so a click beside the entries leaves the choice waiting.
  if (entry <= 0 || entry > c.count) return;
  PlaySystemSound(f, "SSE01");
  RecordChoice(f, entry);
  c.timed_ticks = 0;
  c.timed_entry = 0;
  if (kind == kChoiceSelect) {
    // Blinks while the display still holds the plates; the picture without them comes back only
    // afterwards.
    BlinkPlate(f, entry);
    f.vars.S[sys::kSecondParts] = 0;
    f.choice.kind = kChoiceNone;
    f.screens.display = f.screens.saved_display;
    ShowPicture(f, f.screens.display);
    if (f.text.saved.shown) NewPage(f);
    JumpToEntry(f, entry);
  } else if (kind == kChoiceSelectNovel) {
    f.vars.S[sys::kSecondParts] = 0;
    NewPage(f);
    JumpToEntry(f, entry);
    f.choice.kind = kChoiceNone;
  } else {
    // With second parts active, the chosen area is carried over from the blend picture into the
    // display and stays there. Otherwise the display is shown again, which removes the highlight.
    if (f.vars.S[sys::kSecondParts] != 0) {
      const PixelRect area = EntryRect(c.entries[entry]);
      CopyArea(f.screens.blend, area, f.screens.display, area.x, area.y);
      ShowArea(f, f.screens.display, area);
    } else {
      ShowPicture(f, f.screens.display);
    }
    f.vars.S[sys::kSecondParts] = 0;
    JumpToEntry(f, entry);
    f.choice.kind = kChoiceNone;
  }
  c.hovered = 0;
}

void ChoiceTick(TForm1& f) {
  ChoiceState& c = f.choice;
  if (c.timed_entry == 0) return;
  // With 300 ticks the 300th call fires. A count of 0 or less fires on the first call. Running out
  // of time does not pass through ChoiceClick, so it plays no sound and enters nothing in the
  // choice record.
  if (--c.timed_ticks > 0) return;
  const int entry = c.timed_entry;
  f.vars.S[sys::kSecondParts] = 0;
  ShowPicture(f, f.screens.display);
  JumpToEntry(f, entry);
  f.choice.kind = kChoiceNone;
  c.hovered = 0;
}

// Index counts from 1 and is not checked. The values come from the last ordinary select drawn.
PlatePosition SelectPlate(const TForm1& f, int index) {
  const ChoiceState& c = f.choice;
  return PlatePosition{c.plate_left, c.first_top + (index - 1) * c.pitch};
}

std::optional<PlatePosition> ChoiceEntryPoint(const TForm1& f, int index) {
  const ChoiceState& c = f.choice;
  if (index < 1 || index > c.count) return std::nullopt;
  const ChoiceEntry& e = c.entries[index];
  // A candidate point counts only if the real hit test returns this very entry, so a point covered
  // by an earlier area or lying off the screen is refused.
  const auto hits = [&f, index](int x, int y) {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return false;
    const int hit =
        f.choice.kind == kChoiceClickMap ? ClickMapAreaAt(f, x, y) : SelectEntryAt(f, x, y);
    return hit == index;
  };
  if (c.kind == kChoiceSelect) {
    // Takes the middle of the pitch row, not of the plate: entry 2 with a first top of 210 and a
    // pitch of 60 gives y = 300.
    const PlatePosition point{kScreenWidth / 2, c.first_top + (index - 1) * c.pitch + c.pitch / 2};
    if (hits(point.left, point.top)) return point;
    return std::nullopt;
  }
  if (c.kind == kChoiceClickMap && e.kind == AreaKind::kColour) {
    // A colour area is wherever the parts picture shows its colour.
    for (int y = 0; y < f.screens.parts.height; ++y) {
      for (int x = 0; x < f.screens.parts.width; ++x) {
        // The scan runs row by row from the top left and passes over pixels that an earlier area
        // claims.
        if (hits(x, y)) return PlatePosition{x, y};
      }
    }
    return std::nullopt;
  }
  const PlatePosition centre{(e.left + e.right) / 2, (e.top + e.bottom) / 2};
  if (hits(centre.left, centre.top)) return centre;
  return std::nullopt;
}

void DropWaitingSelect(TForm1& f) {
  // Novel selects and click maps are left waiting. The table keeps its entries, but with the kind
  // cleared hovering and clicking ignore them.
  if (f.choice.kind != kChoiceSelect) return;
  f.screens.display = f.screens.saved_display;
  ShowPicture(f, f.screens.display);
  f.choice.kind = kChoiceNone;
}

}  // namespace tsumugi

/*
 * Turns the engine object into one JSON text, and separately boils a few of its fields down to a
 * 64-bit digest. DumpState walks the areas of TForm1 through small helpers: those that take the
 * json by reference add several top-level keys, the others return a value that is stored under a
 * single key. Both entry points take the engine as const. Game text goes through SjisToUtf8 first,
 * because nlohmann's dump() throws on a string that is not valid UTF-8.
 */
#include "shell/state_dump.h"

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/system_variables.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "text/backlog.h"
#include "text/quick_buttons.h"
#include "text/text_page.h"

namespace tsumugi {
namespace {

using nlohmann::json;

// Lists the numbers of the set bits rather than the bits themselves: with bits 3 and 7 set the
// result is [3, 7], and with none set it is an empty array.
template <std::size_t kBits>
json SetBits(const BitArray<kBits>& bits) {
  json list = json::array();
  for (std::size_t n = 0; n < kBits; ++n) {
    if (bits.Test(static_cast<std::int64_t>(n))) list.push_back(n);
  }
  return list;
}

// The saved parts of the areas, as a save or the rewind history would carry them.

void DumpVariables(json& dump, const Variables& v) {
  dump["V"] = v.V;
  // One array is split in two here: the first kSettingVariables elements become "S" and the rest
  // become "G", so element 0 of "G" is v.S[kSettingVariables]. The array must be at least that
  // long.
  dump["S"] = std::vector<std::int32_t>(v.S.begin(), v.S.begin() + sys::kSettingVariables);
  dump["G"] = std::vector<std::int32_t>(v.S.begin() + sys::kSettingVariables, v.S.end());
  dump["F"] = SetBits(v.F);
  dump["E"] = SetBits(v.E);
  dump["T"] = SetBits(v.T);
  json strings = json::array();
  for (int n = 0; n < 10; ++n) strings.push_back(SjisToUtf8(v.String(n)));
  dump["strings"] = strings;
  dump["read_marks"] = v.read_marks.CountSet();
  // This value and the next also appear in the "S" or "G" list above; here they get names that do
  // not depend on an index.
  dump["clear_count"] = v.S[sys::kClearCount];
  dump["music_playing"] = v.S[sys::kMusicPlaying];
}

void DumpScript(json& dump, const ScriptSaved& s) {
  dump["script"] = SjisToUtf8(s.current_script_name);
  dump["loaded_script"] = SjisToUtf8(s.loaded_script_name);
  dump["read_offset"] = s.read_offset;
  json stack = json::array();
  // Only the first call_depth elements are in use: depth 2 writes elements 0 and 1, depth 0 an
  // empty array.
  for (int i = 0; i < s.call_depth; ++i) {
    stack.push_back(
        {{"script", SjisToUtf8(s.call_stack[i].script)}, {"offset", s.call_stack[i].offset}});
  }
  dump["call_stack"] = stack;
}

// Blank rows between texts stay, so an index in the result is still the row number: rows "A", "",
// "B", "", "" give ["A", "", "B"]. A blank page gives an empty array.
json TextPageRows(const TextPage& page) {
  json rows = json::array();
  for (int row = 0; row < kTextRows; ++row) rows.push_back(SjisToUtf8(TextPageRow(page, row)));
  // Trailing empty rows say nothing.
  while (!rows.empty() && rows.back().get<std::string>().empty()) rows.erase(rows.size() - 1);
  return rows;
}

void DumpText(json& dump, const TextSaved& t) {
  dump["text_page"] = TextPageRows(t.page);
  dump["speaker"] = SjisToUtf8(t.speaker);
  dump["window_shown"] = t.shown;
}

void DumpLayers(json& dump, const LayerSaved& l, bool overlay_shown) {
  dump["background"] = SjisToUtf8(l.background_name);
  dump["sprites"] = SjisToUtf8(l.sprite_state);
  // The name is reported only while the overlay is shown, so a name still held for a hidden
  // overlay does not look like a visible one.
  dump["overlay"] = overlay_shown ? SjisToUtf8(l.overlay_name) : "";
}

void DumpSound(json& dump, const SoundSaved& s) {
  dump["loop_effect"] = SjisToUtf8(s.loop_effect);
  dump["last_voice"] = SjisToUtf8(s.last_voice);
}

// The player's data beside the playthrough, and where the save files go.
void DumpPersistent(json& dump, const TForm1& f) {
  dump["save_dir"] = f.saves.folder.string();
  dump["picture_seen"] = SetBits(f.vars.picture_seen);
  dump["recollection_bits"] = SetBits(f.vars.recollection);
  dump["picture_changes"] = f.layers.picture_changes;
}

void DumpBacklog(json& dump, const BacklogSaved& b) {
  json entries = json::array();
  for (std::string_view entry : BacklogEntries(b)) entries.push_back(SjisToUtf8(entry));
  dump["backlog"] = entries;
  dump["page_count"] = b.page_count;
}

json QuickButtonDump(const TForm1& f) {
  json on = json::array();
  // Buttons count from 1 but their state variables from 0, so button 3 is read at
  // kQuickButtonStates + 2.
  for (int n = 1; n <= kQuickLast; ++n) {
    if (f.vars.S[sys::kQuickButtonStates + n - 1] == kLookOn) on.push_back(n);
  }
  // nlohmann makes an object of a braced list when each element is a pair that starts with a
  // string; the helpers below rely on the same rule. One element of another shape would turn the
  // whole result into an array.
  return {{"hovered", f.text.quick.hovered}, {"on", on}};
}

json MapDump(const MapState& m) {
  return {{"step", m.step},
          {"area", m.area},
          {"row", m.row},
          {"first", SjisToUtf8(m.first)},
          {"second", SjisToUtf8(m.second)}};
}

// What the status screen shows while it is open.
json StatusDump(const TForm1& f) {
  const StatusState& s = f.status;
  // While another screen mode is on, the fields below come out as zeros and an empty list whatever
  // f.status holds, so the dump does not depend on leftovers.
  const bool open = f.saved.screen_mode == kScreenStatus;
  json results = json::array();
  if (open) {
    for (const CalendarMark& mark : s.calendar.results) {
      results.push_back({{"day", mark.day}, {"result", mark.result}});
    }
  }
  return {{"open", open},
          {"today", open ? s.calendar.today : 0},
          {"results", results},
          {"rank", open ? s.rank : 0},
          {"gauge", open ? s.gauge : 0}};
}

json ChoiceDump(const TForm1& f) {
  json entries = json::array();
  // Entries count from 1 and element 0 is not read: a count of 3 writes entries 1 to 3, at places
  // 0 to 2 of the array. With kind 0 the count is ignored.
  if (f.choice.kind != 0) {
    for (int i = 1; i <= f.choice.count; ++i)
      entries.push_back(SjisToUtf8(f.choice.entries[i].text));
  }
  return {{"kind", f.choice.kind}, {"entries", entries}, {"hovered", f.choice.hovered}};
}

json SelectionTreeDump(const SelectionTreeState& t) {
  json top = json::array();
  json branches = json::array();
  // A negative number means no tree is shown, and it must be kept from the cast below, which would
  // make it a huge index.
  if (t.shown >= 0) {
    const SelectionTree& tree = t.trees[static_cast<std::size_t>(t.shown)];
    for (const int line : t.top_lines) top.push_back(SjisToUtf8(tree[line].label));
    for (const int line : t.branch_lines) branches.push_back(SjisToUtf8(tree[line].label));
  }
  return {{"tree", t.shown},
          {"top", top},
          {"branches", branches},
          {"hovered", t.hovered},
          {"target", SjisToUtf8(t.target)}};
}

json RollDump(const RollState& r) {
  json block = json::array();
  for (const std::string& line : r.block) block.push_back(SjisToUtf8(line));
  return {{"kind", r.kind}, {"block", block}, {"offset", r.offset}, {"paused", r.paused}};
}

// Every dialog shown, in order, as the platform logged it.
json DialogLog(const TForm1& f) {
  json log = json::array();
  for (const DialogRecord& dialog : f.platform.DialogLog()) {
    json controls = json::array();
    for (const ControlRecord& control : dialog.controls) {
      controls.push_back({{"id", control.id},
                          {"caption", control.caption},
                          {"value", control.value},
                          {"enabled", control.enabled}});
    }
    // A dialog without a result is written with null, so the key is present in each record. Both
    // branches are json because the conditional needs one common type.
    log.push_back({{"caption", dialog.caption},
                   {"modal", dialog.modal},
                   {"controls", controls},
                   {"result", dialog.result ? json(*dialog.result) : json(nullptr)}});
  }
  return log;
}

// View() serves as the index into kVariableViewNames, so a view added to the editor needs a name
// at the same position there.
json DevToolsDump(const DevTools& d) {
  const ScriptSelector& selector = d.selector;
  const VariableEditor& vars = d.var_editor;
  json watch = json::array();
  for (const WatchEntry& entry : vars.Watches().entries) {
    watch.push_back({{"name", entry.name}, {"value", entry.value}});
  }
  const ScriptEditor& editor = d.editor;
  return {{"editor",
           {{"open", editor.IsShown()},
            {"top_line", editor.TopLine()},
            {"caret_line", editor.CaretLine()},
            {"modified", editor.Modified()},
            {"categories", editor.Categories()},
            {"last_edited_line", editor.LastEditedLine()}}},
          {"var_editor",
           {{"view", kVariableViewNames[static_cast<std::size_t>(vars.View())]},
            {"page", vars.Page()},
            {"hover_label", vars.HoverText()}}},
          {"watch", watch},
          {"trace_line", d.trace.Line()},
          {"selector",
           {{"open", selector.IsShown()}, {"mask", selector.Mask()}, {"shown", selector.Shown()}}}};
}

// A value must hold an int or a string: std::get throws std::bad_variant_access for another
// alternative, so a new kind of setting needs a branch here. Starting from json::object() makes an
// empty list come out as {} instead of null.
json SettingsDump(const Settings& settings) {
  json dump = json::object();
  for (const NamedSetting& setting : ListSettings(settings)) {
    if (const int* number = std::get_if<int>(&setting.value)) {
      dump[setting.name] = *number;
    } else {
      dump[setting.name] = SjisToUtf8(std::get<std::string>(setting.value));
    }
  }
  return dump;
}

// The window as the player sees it: "window", "exclusive" (the display switched),
// "desktop" (full screen over the desktop where the switch was refused) or "borderless".
const char* DisplayModeName(const TForm1& f) {
  // full_screen is tested first, so the other two fields count only in full screen: state 1 gives
  // "exclusive" or "desktop" by display_mode_changed, and another state gives "borderless".
  if (!f.ui.full_screen) return "window";
  if (f.ui.full_screen_state == 1) return f.ui.display_mode_changed ? "exclusive" : "desktop";
  return "borderless";
}

// What the effects and animations hold between commands.
json BackgroundAnimationDump(const BackgroundAnimation& a) {
  return {{"active", a.active},
          {"frames", a.frames.size()},
          {"period", a.period},
          {"current", a.current}};
}

json ObjectsDump(const ScreenEffects& e) {
  json objects = json::array();
  for (std::size_t n = 0; n < e.objects.size(); ++n) {
    const PictureObject& object = e.objects[n];
    // Unused slots are left out, so place and slot can differ: with slots 0 and 2 used, the second
    // object carries slot 2.
    if (!object.used) continue;
    objects.push_back(
        {{"slot", n}, {"picture", SjisToUtf8(object.name)}, {"x", object.x}, {"y", object.y}});
  }
  return objects;
}

json ViewerDump(const Viewer& v) {
  return {{"name", SjisToUtf8(v.name)},
          {"kind", v.view.kind},
          {"page", v.page},
          {"pages", v.view.page_count},
          {"hovered", v.hovered},
          {"full_view", v.full_view},
          {"picture", v.full_view ? SjisToUtf8(v.full_picture) : ""},
          {"track", v.playing},
          {"seen", v.seen},
          {"total", v.total}};
}

json MovieDump(const MoviePlayback& m) {
  // Tag 0 blanks the file name, even if the playback still holds one.
  return {{"file", m.tag != 0 ? m.file : ""}, {"tag", m.tag}, {"position_ms", m.position_ms}};
}

json RecollectionDump(const Recollection& r) {
  json slots = json::array();
  for (const RecordSlot& slot : r.slots) {
    json entries = json::array();
    for (int i = 0; i < slot.Count(); ++i)
      entries.push_back(slot.entries[static_cast<std::size_t>(i)]);
    slots.push_back({{"name", SjisToUtf8(slot.name)}, {"entries", entries}});
  }
  json playlist = json::array();
  // A 0 ends the playlist before the array does: 5, 9, 0, 4 is written as [5, 9].
  for (const int number : r.playlist) {
    if (number == 0) break;
    playlist.push_back(number);
  }
  // The section is looked up whether or not the screen is open, so chapter must be a valid index
  // of r.section at all times.
  return {{"open", r.open},
          {"chapter", r.chapter},
          {"section", r.section[static_cast<std::size_t>(r.chapter)]},
          {"slot", r.slot},
          {"hovered", r.hovered},
          {"dragging", r.drag.active ? r.drag.number : 0},
          {"slots", slots},
          {"playlist", playlist},
          {"position", r.position},
          {"preview", r.previewed}};
}

// Zero padding keeps the width fixed: hour 7, minute 5, second 9 end the text as T07:05:09. With a
// four-digit year that is 19 characters and the terminator, well within the buffer, and snprintf
// would cut a longer text rather than overrun it.
std::string LocalTimeText(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

}  // namespace

// Keys share one namespace at the top level, and assigning to a key that exists replaces its value
// without notice, so a new field needs an unused name. The order of the assignments does not show
// in the text, since nlohmann's default object sorts its keys.
std::string DumpState(const TForm1& f, std::uint32_t time_ms) {
  json dump;
  DumpVariables(dump, f.vars);
  DumpScript(dump, f.script.saved);
  DumpText(dump, f.text.saved);
  DumpLayers(dump, f.layers.saved, f.vars.S[sys::kOverlayShown] != 0);
  DumpSound(dump, f.sound.saved);
  DumpPersistent(dump, f);
  DumpBacklog(dump, f.backlog.saved);
  dump["bg_anim"] = BackgroundAnimationDump(f.bg_anim);
  dump["mark"] = {{"active", f.effects.mark.active}, {"mode", f.effects.mark.mode}};
  dump["objects"] = ObjectsDump(f.effects);
  dump["movie"] = MovieDump(f.movie);
  dump["viewer"] = ViewerDump(f.viewer);
  dump["novel"] = IsNovelMode(f);
  dump["auto"] = AutoSpeed(f);
  dump["title"] = SjisToUtf8(f.script.title);
  // What the engine waits on and shows now.
  dump["wait_state"] = f.script.saved.wait_state;
  dump["screen_mode"] = f.saved.screen_mode;
  dump["choice_kind"] = f.choice.kind;
  dump["skip"] = f.script.skip_mode;
  dump["runner_hold"] = f.script.runner_hold;
  dump["voice_playing"] = IsVoicePlaying(f);
  dump["question"] = f.ui.question_state;
  dump["menu_lock"] = f.guards.menu_lock;
  dump["replay_origin"] = f.replay.origin;
  dump["menu"] = {{"next_scene", f.ui.menu.next_scene_visible},
                  {"end_replay", f.ui.menu.end_replay_visible},
                  {"popup_saves", f.ui.menu.popup_saves_enabled}};
  dump["modal_lock"] = f.guards.modal_lock;
  dump["popup_open"] = f.platform.IsPopupMenuOpen();
  dump["choice"] = ChoiceDump(f);
  dump["seltree"] = SelectionTreeDump(f.seltree);
  dump["roll"] = RollDump(f.roll);
  dump["map"] = MapDump(f.map);
  dump["status"] = StatusDump(f);
  // Kept apart from "backlog", which DumpBacklog has already filled with the entries.
  dump["backlog_view"] = {{"open", f.backlog.open}, {"offset", f.backlog.view.offset}};
  dump["rewind"] = {{"depth", f.backlog.rewind.depth}, {"entry", f.backlog.rewind.entry}};
  dump["quick_buttons"] = QuickButtonDump(f);
  dump["frame"] = f.frame_counter;
  dump["dialog_log"] = DialogLog(f);
  dump["settings"] = SettingsDump(f.settings);
  dump["volumes"] = {{"master", f.sound.master_volume},
                     {"voice", f.settings.Vol1},
                     {"effect", f.settings.Vol2},
                     {"music", f.settings.Vol3}};
  dump["config_screen"] = {{"open", f.config_screen.active},
                           {"hovered", f.config_screen.hovered},
                           {"dragging", f.config_screen.dragging}};
  dump["display_mode"] = DisplayModeName(f);
  dump["devtools"] = DevToolsDump(f.devtools);
  dump["recollection"] = RecollectionDump(f.recollection);
  dump["local_time"] = LocalTimeText(f.platform.LocalTime());
  dump["time_ms"] = time_ms;
  return dump.dump(1) + "\n";
}

// Each value is XORed into h and the product wraps modulo 2^64, so the order of the mix calls is
// part of the digest. The frame counter and the clock are left out, because they would change it
// even when the game stands still. Compare digests only within one run of the program: std::hash
// need not give the same result for a string in another run.
std::uint64_t StateFingerprint(const TForm1& f) {
  const ScriptSaved& script = f.script.saved;
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(static_cast<std::uint64_t>(script.read_offset));
  mix(static_cast<std::uint64_t>(script.line_pos));
  mix(static_cast<std::uint64_t>(script.call_depth));
  mix(static_cast<std::uint64_t>(f.script.saved.wait_state));
  mix(static_cast<std::uint64_t>(f.choice.kind));
  mix(static_cast<std::uint64_t>(f.saved.screen_mode));
  mix(static_cast<std::uint64_t>(f.ui.question_state));
  mix(std::hash<std::string>{}(script.current_script_name));
  // Mixing the page byte by byte makes a newly typed character change the digest while the script
  // position stays the same.
  for (const auto& row : f.text.saved.page.chars) {
    for (std::uint8_t b : row) mix(b);
  }
  return h;
}

}  // namespace tsumugi

/*
 * Carries out script commands that change game state, from single variables to novel mode and the
 * player's names. Each one edits the form's fields, then returns kGoOn or kYield to the
 * dispatcher. Most resets are selective: what a command leaves standing, such as scene flags and
 * read marks, matters as much as what it clears. Commands that show a dialog or alter the screen
 * call out to other modules for it.
 */
#include "script/state_commands.h"

#include <array>
#include <cstring>
#include <string>

#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "graphics/scene.h"
#include "graphics/transition.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/unlock_lists.h"
#include "script/variable_ops.h"
#include "settings/name_entry.h"
#include "settings/settings.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// `@string N text`: the text starts at the 11th byte of the line.
constexpr std::size_t kStringTextOffset = 10;
// One byte is set aside for a NUL, so CmdTitle keeps at most 63 bytes.
constexpr std::size_t kTitleSize = 64;
constexpr int kModeTransition = 6;

}  // namespace

int CmdString(TForm1& f, char* args) {
  const char* line = f.script.saved.line.data();
  // In "@string 3 abc" the command takes bytes 0 to 6, the digit is byte 8 and the text starts at
  // byte 10. A line of ten bytes or fewer gives an empty string instead of a pointer past its end.
  const char* text = std::strlen(line) > kStringTextOffset ? line + kStringTextOffset : "";
  SetStringVariable(f.vars, ReadLenientNumber(args), text);
  return kGoOn;
}

int CmdTitle(TForm1& f, char* args) {
  f.script.title.assign(args, strnlen(args, kTitleSize - 1));
  return kGoOn;
}

int CmdBackto(TForm1& f, char*) {
  f.vars.S[sys::kResumePoint] = f.script.saved.line_start;
  return kGoOn;
}

int CmdMode(TForm1& f, char* args) {
  // The speaker colour is held in two places that must agree, and both are reset even when the
  // mode stays the same.
  f.vars.S[sys::kSpeakerColour] = 0xFFFFFF;
  f.text.speaker_colour = 0xFFFFFF;
  SelectTextColour(f, 0);
  const int mode = ReadLenientNumber(args);
  // The stored mode is only set to 0 or 1 here: "@mode 5" turns 0 into 1, and a second "@mode 5"
  // turns it back to 0.
  if (mode != f.vars.S[sys::kNovelMode]) {
    ClearPage(f);
    // Any other value toggles.
    if (f.vars.S[sys::kNovelMode] != 0) {
      f.vars.S[sys::kNovelMode] = 0;
      f.text.window_state = 1;
      // The novel backdrop would stay on the screen until the next scene change.
      RecomposeScreen(f);
    } else {
      f.vars.S[sys::kNovelMode] = 1;
      f.text.window_state = 2;
      RecomposeScreen(f);
    }
    RunTransition(f, kModeTransition);
  }
  f.script.saved.fetch = true;
  return kYield;
}

int CmdTwSet(TForm1& f, char* args) {
  ClearPage(f);
  f.text.saved.shown = ReadLenientNumber(args) != 0;
  return kGoOn;
}

int CmdGameinit(TForm1& f, char*) {
  f.vars.F.ClearAll();
  f.vars.T.ClearAll();
  f.vars.V.fill(0);
  // These follow the fill, which would wipe them. The G values are part of S, which this command
  // does not clear.
  f.vars.V[200] = f.vars.G(6);
  f.vars.V[201] = f.vars.G(7);
  f.vars.V[202] = f.vars.G(8);
  SetDefaultSpriteLayouts(f);
  return kGoOn;
}

int CmdRec(TForm1& f, char*) {
  f.vars.F.ClearAll();
  f.vars.V.fill(0);
  f.script.saved.choice_record_name = f.script.saved.loaded_script_name;
  // Value 2 keeps the recorded choices and only rewinds the replay; any other value starts a new
  // record with none.
  if (f.vars.S[sys::kChoiceRecord] == 2) {
    f.vars.S[sys::kReplayPosition] = 0;
  } else {
    f.vars.S[sys::kChoiceRecord] = 1;
    f.vars.S[sys::kRecordedChoices] = 0;
    f.vars.S[sys::kReplayPosition] = 0;
  }
  return kGoOn;
}

int CmdCgfull(TForm1& f, char*) {
  MarkEveryPictureSeen(f);
  RequestPersistentWrite(f);
  return kYield;
}

int CmdSetname(TForm1& f, char*) {
  f.guards.modal_lock = true;
  BreakSkipAndAuto(f, false);
  std::array<std::string, kPlayerNames> names;
  // The dialog gets copies, which are written back once it closes.
  for (int n = 0; n < kPlayerNames; ++n) names[static_cast<std::size_t>(n)] = f.vars.String(n);
  RegistryStore store = OpenSettingsStore(f.options.config_dir, f.config);
  NameEntryDialog dialog(names, f.settings, f.config, store);
  PresentChangedScreen(f);
  f.platform.RunModalDialog(dialog.model());
  // Names accepted before a refused one stay, also when the dialog is closed without OK.
  for (int n = 0; n < kPlayerNames; ++n) f.vars.SetString(n, names[static_cast<std::size_t>(n)]);
  // Worked out from the stored strings rather than the dialog's copies, because SetString may have
  // cut them.
  f.vars.S[sys::kNameChanged] = NameChangedFlag(f.vars.String(0), f.vars.String(1), f.config);
  f.guards.modal_lock = false;
  return kYield;
}

int CmdConfig(TForm1& f, char*) {
  RequestSettings(f);
  return kYield;
}

int CmdGameclr(TForm1& f, char*) {
  f.vars.S[sys::kClearCount] = IncrementClearCount(f.options.config_dir);
  // Flag 999 lies outside the ranges CompletionPercentage counts, so it does not raise the figure.
  f.vars.E.Set(kClearedSceneFlag);
  RequestPersistentWrite(f);
  return kGoOn;
}

int CmdMark(TForm1& f, char* args) {
  ReadMarkResult result;
  SetReadMark(f.vars, ReadLenientNumber(args), f.settings.Seen, result);
  // An N out of range leaves the read flag from the last valid mark in place.
  if (!result.in_range) return kGoOn;
  f.script.read_flag = result.read_before;
  // SetReadMark has cleared only the skip indicator; the mode itself ends here.
  if (result.stop_skip) f.script.skip_mode = 0;
  return kGoOn;
}

}  // namespace tsumugi

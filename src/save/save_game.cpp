#include "save/save_game.h"

#include <optional>
#include <string>
#include <vector>

#include "core/save_layout.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "graphics/scene.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "save/persistent_data.h"
#include "save/slot_checks.h"
#include "save/slot_image.h"
#include "script/choices.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "script/sound_commands.h"
#include "settings/name_entry.h"
#include "settings/settings.h"
#include "sound/sound_engine.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr const char* kQuickSaveComment = "Quick Save";
constexpr const char* kSavedBanner = "セーブしました";
constexpr int kSavedBannerMs = 500;
constexpr const char* kLoadBanner = "ロードします";
constexpr int kLoadBannerMs = 300;
constexpr const char* kSaveFailed = "セーブできませんでした。";
constexpr const char* kDamagedSave = "このセーブデータは壊れています。";
constexpr const char* kCommentFailed = "コメントを登録できませんでした。";
constexpr const char* kPersistentFailed = "ゲームの記録を保存できませんでした。";
constexpr const char* kLoadSound = "SSE06";
constexpr int kLoadSoundSlots = 20;  // slots 1..20 play the load sound
constexpr int kPresentTransition = 10;

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void ShowError(TForm1& f, const char* what, const std::string& reason) {
  f.platform.ShowMessageBox(std::string(what) + "\n" + reason, SjisToUtf8(f.config.TITLE),
                            MessageBoxKind::kError);
}

// A comment that has no Shift-JIS form is left out rather than written half.
std::string SjisComment(std::string_view utf8) { return Utf8ToSjis(utf8).value_or(std::string()); }

void ReportPersistentFailure(TForm1& f, const std::string& error) {
  if (!error.empty()) ShowError(f, kPersistentFailed, error);
}

// What belongs to this playthrough comes from the slot; the player's own data (E, the picture
// and recollection bits, S200 and above, G0..G9) stays as it is in memory.
void ApplyVariables(TForm1& f, const Variables& from) {
  Variables& v = f.vars;
  v.F = from.F;
  v.V = from.V;
  std::copy_n(from.S.begin(), sys::kSavedCount, v.S.begin());
  v.read_marks = from.read_marks;
  v.T = from.T;
  v.strings = from.strings;
}

// The player's names now, not those of the save.
void ApplyPlayerNames(TForm1& f) {
  f.vars.SetString(0, f.settings.PlayerName);
  f.vars.SetString(1, f.settings.PlayerName2);
  f.vars.SetString(2, f.settings.PlayerName3);
  f.vars.S[sys::kNameChanged] =
      NameChangedFlag(f.settings.PlayerName, f.settings.PlayerName2, f.config);
}

void QuietTheStory(TForm1& f) {
  StopAllChannels(f);
  f.text.saved.shown = false;
  BreakSkipAndAuto(f, true);
  StopLoopEffect(f);
  DropWaitingSelect(f);
  f.choice.kind = kChoiceNone;
  f.guards.modal_lock = true;
  f.script.saved.runner_enabled = false;
}

void ApplySlot(TForm1& f, int slot, bool quiet, CheckedSlot& checked) {
  SlotParts& p = checked.parts;
  QuietTheStory(f);
  ReportPersistentFailure(f, WritePersistentData(f, false));
  SetMusic(f, 0);
  if (slot >= kFirstSlot && slot <= kLoadSoundSlots) PlaySoundByName(f, kLoadSound);
  if (!quiet) RequestBanner(f, kLoadBanner, kLoadBannerMs);

  ApplyVariables(f, p.vars);
  f.vars.S[sys::kAutoSpeed] = 0;
  f.vars.S[sys::kSkipIndicator] = 0;
  f.script.skip_mode = 0;

  // The position in the script is taken once the script is back in its buffer.
  const ScriptSaved resume = p.script;
  f.script.saved = p.script;
  f.script.saved.runner_enabled = false;
  // The screen the load leaves lets go of what it held (the map its pictures).
  SwitchScreenMode(f, static_cast<ScreenMode>(p.core.screen_mode));
  f.saved = p.core;
  f.text.saved = p.text;
  f.layers.saved = p.layers;
  f.sound.saved = p.sound;
  f.backlog.saved = p.backlog;
  f.choice.kind = kChoiceNone;
  ApplyPlayerNames(f);

  ToggleWindowPosition(f, false);
  InvalidateWindowPanel(f);
  ReportPersistentFailure(f, WritePersistentData(f, false));

  const int track = f.vars.S[sys::kMusicPlaying];
  if (track != 0) {
    f.vars.S[sys::kMusicPlaying] = 0;
    SetMusic(f, track);
  }

  if (f.saved.screen_mode == kScreenMap) {
    f.text.saved.shown = false;
  } else {
    RestoreLayers(f);
    PresentScene(f, kPresentTransition);
  }
  InvalidateWindowPanel(f);
  InstallScript(f, resume.loaded_script_name, checked.script);
  f.script.saved.fetch = resume.fetch;
  f.script.saved.read_offset = resume.read_offset;
  // A save made from the dialog holds the runner as the dialog left it: disabled.
  f.script.saved.runner_enabled = true;

  f.script.read_flag = f.vars.read_marks.Test(f.vars.S[sys::kLoadReadMark]);
  if (!f.script.read_flag) f.script.skip_mode = 0;

  const std::string loop = f.sound.saved.loop_effect;
  if (!loop.empty() && !EffectCategoryMuted(f, loop)) PlaySoundByName(f, loop);

  f.guards.modal_lock = false;
  for (int n = 0; n < 3; ++n) f.vars.G(6 + n) = f.vars.V[200 + n];
  // The clear count belongs to the player, not to the slot.
  f.settings.Clear = ReadClearCount(f.options.config_dir);
  f.vars.S[sys::kClearCount] = f.settings.Clear;
  NotifyMenuStateChanged(f);
}

}  // namespace

bool SaveGame(TForm1& f, int slot, bool quiet, std::string_view comment) {
  f.guards.modal_lock = true;
  const std::vector<std::uint8_t> image =
      BuildSlotImage(f, f.platform.LocalTime(), SjisComment(comment));
  std::string error;
  if (!WriteFileAtomically(SlotFilePath(f, slot), AsText(image), &error)) {
    f.guards.modal_lock = false;
    ShowError(f, kSaveFailed, error);
    return false;
  }
  const std::string persistent_error = WritePersistentData(f, false);
  if (!quiet) RequestBanner(f, kSavedBanner, kSavedBannerMs);
  f.guards.modal_lock = false;
  ReportPersistentFailure(f, persistent_error);
  return true;
}

bool LoadGame(TForm1& f, int slot, bool quiet) {
  const std::filesystem::path path = SlotFilePath(f, slot);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  std::string problem;
  std::optional<CheckedSlot> checked = ReadCheckedSlot(f, path, problem);
  if (!checked) {
    ShowError(f, kDamagedSave, problem);
    return false;
  }
  ApplySlot(f, slot, quiet, *checked);
  return true;
}

bool WriteSlotComment(TForm1& f, int slot, std::string_view comment) {
  const std::filesystem::path path = SlotFilePath(f, slot);
  auto image = ReadWholeFile(path);
  if (!image) return false;
  // A damaged file is not made to look whole by a new comment.
  if (image->size() != kSaveFileSize) {
    ShowError(f, kDamagedSave, path.string());
    return false;
  }
  PutSlotComment(std::span(*image).first(kSaveHeaderSize), SjisComment(comment));
  std::string error;
  if (!WriteFileAtomically(path, AsText(*image), &error)) {
    ShowError(f, kCommentFailed, error);
    return false;
  }
  return true;
}

bool QuickSave(TForm1& f) { return SaveGame(f, kQuickSaveSlot, false, kQuickSaveComment); }

bool QuickLoad(TForm1& f) { return LoadGame(f, kQuickSaveSlot, false); }

}  // namespace tsumugi

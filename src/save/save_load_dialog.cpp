/*
 * Opens the save/load dialog over the running game and carries out the choice afterwards. The
 * dialog reaches the slot files through the callbacks built here, which turn a slot number into
 * its path at each call; the save or load itself waits until the modal dialog has closed.
 */
#include "save/save_load_dialog.h"

#include <filesystem>
#include <system_error>

#include "core/save_layout.h"
#include "engine/form.h"
#include "platform/files.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

DialogImage ReadSlotThumbnail(const TForm1& f, int slot) {
  auto pixels = ReadFileRange(SlotFilePath(f, slot), kSaveThumbnail, kSaveThumbnailSize);
  // A failed read gives an image without pixels, which the dialog takes as nothing to show.
  if (!pixels) return {};
  return {kThumbnailWidth, kThumbnailHeight, std::move(*pixels)};
}

SlotFiles EngineSlotFiles(TForm1& f) {
  return {
      [&f](int slot) { return ReadSlotHeader(SlotFilePath(f, slot)); },
      [&f](int slot) { return ReadSlotThumbnail(f, slot); },
      [&f](int slot, std::string_view comment) { WriteSlotComment(f, slot, comment); },
      [&f](int slot) {
        // A file that cannot be removed stays listed as it is.
        std::error_code ec;
        std::filesystem::remove(SlotFilePath(f, slot), ec);
      },
  };
}

}  // namespace

void OpenSaveLoadDialog(TForm1& f, SlotDirection direction) {
  f.script.saved.runner_enabled = false;
  SlotDialog dialog(direction, EngineSlotFiles(f), f.saves.dialog_row);
  f.platform.RunModalDialog(dialog.Model());
  // Kept after a cancel too, so the next opening starts from the same row.
  f.saves.dialog_row = dialog.RememberedRow();
  if (const std::optional<int> slot = dialog.ChosenSlot()) {
    if (direction == SlotDirection::kSave) {
      SaveGame(f, *slot, true, dialog.Comment());
    } else {
      LoadGame(f, *slot, true);
    }
  }
  // Needed on every path: after a cancel, a save or a refused load nothing else here turns the
  // runner back on.
  f.script.saved.runner_enabled = true;
}

void OpenSaveLoadDialogWithSound(TForm1& f, SlotDirection direction) {
  PlaySoundByName(f, direction == SlotDirection::kSave ? "SSE05" : "SSE06");
  OpenSaveLoadDialog(f, direction);
}

}  // namespace tsumugi

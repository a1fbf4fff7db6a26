#pragma once
// What a save, the scene-rewind history and a replay carry of the message window: the text
// page, whether the window is shown and the speaker's name. The window's pictures and its
// position (system variable 79) are rebuilt from them.

#include <string>

#include "core/field_io.h"
#include "core/save_layout.h"
#include "text/text_page.h"

namespace tsumugi {

struct TextSaved {
  // The page's character count and wrapped flag belong to the line being typed; saves keep
  // neither.
  TextPage page;
  bool shown = false;
  std::string speaker;  // Shift-JIS

  bool operator==(const TextSaved&) const = default;
};

inline void SyncSaved(FieldIo& io, TextSaved& s) {
  io.Flag(SavedRunnerOffset(kRunnerWindowShown), s.shown);
  io.I32(SavedRunnerOffset(kRunnerCursorColumn), s.page.column);
  io.I32(SavedRunnerOffset(kRunnerCursorRow), s.page.row);
  io.Flag(SavedRunnerOffset(kRunnerWideSpacing), s.page.wide);
  io.I32(SavedRunnerOffset(kRunnerColourIndex), s.page.colour_index);
  io.Flag(SavedRunnerOffset(kRunnerPageEmpty), s.page.page_empty);
  for (int row = 0; row < kTextRows; ++row) {
    io.Bytes(kSavePageChars + row * kTextColumns, s.page.chars[row]);
    io.Bytes(kSavePageAttrs + row * kTextColumns, s.page.attrs[row]);
  }
  io.Text(kSaveSpeaker, s.speaker, kSaveSpeakerSize);
}

}  // namespace tsumugi

#pragma once
// Where a save keeps the scripts' variables. The variables are saved state throughout; what a
// slot leaves out belongs to the player rather than to one playthrough (E, the picture and
// recollection bits in the persistent game data, G0..G9 in the settings), and S200..S999 are
// not kept at all.

#include "core/field_io.h"
#include "core/save_layout.h"
#include "core/system_variables.h"
#include "script/variables.h"

namespace tsumugi {

inline void SyncSaved(FieldIo& io, Variables& v) {
  io.Bytes(kSaveFlags, v.F.bytes);
  for (int n = 0; n < static_cast<int>(v.V.size()); ++n) io.I32(kSaveValues + 4 * n, v.V[n]);
  for (int n = 0; n < sys::kSavedCount; ++n) io.I32(kSaveSystemVariables + 4 * n, v.S[n]);
  io.I32(SavedRunnerOffset(kRunnerNovelMode), v.S[sys::kNovelMode]);
  io.Bytes(kSaveReadMarks, v.read_marks.bytes);
  io.Bytes(kSaveExtraFlags, v.T.bytes);
  for (int n = 0; n < static_cast<int>(v.strings.size()); ++n)
    io.Bytes(kSaveStrings + kStringVariableSize * n, v.strings[n]);
}

}  // namespace tsumugi

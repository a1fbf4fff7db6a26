#pragma once
// What a save, the scene-rewind history and a replay carry of the runner: the position in the
// script, the line being executed and the call stack. The script buffer itself is loaded again
// by name.

#include <array>
#include <cstddef>
#include <string>

#include "core/field_io.h"
#include "core/save_layout.h"

namespace tsumugi {

inline constexpr std::size_t kLineBufferSize = 2048;
inline constexpr std::size_t kScriptNameSize = kSaveNameSize;  // 29 bytes and the NUL
inline constexpr int kCallStackDepth = 9;

// Why the runner is waiting.
enum WaitState : int {
  kWaitNone = 0,
  kWaitPage = 1,
  kWaitLine = 2,
  kWaitPageTilde = 4,  // a `~` page end: the click that ends it keeps the voice
  kWaitPlus = 5,       // a `+` line: a page wait without the click-wait mark
};

// The waits that end with a new page: a click or auto mode turns the page.
inline bool IsPageWait(int wait_state) {
  return wait_state == kWaitPage || wait_state == kWaitPageTilde || wait_state == kWaitPlus;
}

struct CallStackEntry {
  std::string script;  // Shift-JIS, at most 29 bytes
  int offset = 0;

  bool operator==(const CallStackEntry&) const = default;
};

struct ScriptSaved {
  int script_size = 0;
  int read_offset = 0;
  int line_start = 0;
  bool fetch = true;
  std::array<char, kLineBufferSize> line{};
  int line_pos = 0;
  bool runner_enabled = false;  // the frame loop may call the runner
  int wait_state = kWaitNone;
  int tick_wait = 0;   // 55 ms ticks the runner still waits
  int char_delay = 1;  // ticks between characters

  std::array<CallStackEntry, kCallStackDepth> call_stack;
  int call_depth = 0;
  std::string current_script_name;  // as entered by main, @call, @chain, @end
  std::string loaded_script_name;   // as the last load into the script buffer was asked
  std::string choice_record_name;   // the script a choice record (`@rec`) started in

  bool operator==(const ScriptSaved&) const = default;
};

inline void SyncSaved(FieldIo& io, ScriptSaved& s) {
  io.I32(SavedRunnerOffset(kRunnerCallDepth), s.call_depth);
  for (int i = 0; i < kCallStackDepth; ++i) {
    io.I32(SavedRunnerOffset(kRunnerReturnOffsets + i), s.call_stack[i].offset);
    io.Text(kSaveCallStackNames + i * kScriptNameSize, s.call_stack[i].script, kScriptNameSize);
  }
  io.Text(kSaveCurrentScript, s.current_script_name, kScriptNameSize);
  io.Text(kSaveLoadedScript, s.loaded_script_name, kScriptNameSize);
  io.Text(kSaveChoiceRecordScript, s.choice_record_name, kScriptNameSize);
  io.Flag(SavedRunnerOffset(kRunnerFetch), s.fetch);
  io.I32(SavedRunnerOffset(kRunnerLineStart), s.line_start);
  io.I32(SavedRunnerOffset(kRunnerReadOffset), s.read_offset);
  io.I32(SavedRunnerOffset(kRunnerScriptLength), s.script_size);
  io.I32(SavedRunnerOffset(kRunnerLinePosition), s.line_pos);
  io.Flag(SavedRunnerOffset(kRunnerEnabled), s.runner_enabled);
  io.I32(SavedRunnerOffset(kRunnerWaitState), s.wait_state);
  io.I32(SavedRunnerOffset(kRunnerTickWait), s.tick_wait);
  io.I32(SavedRunnerOffset(kRunnerCharDelay), s.char_delay);
  io.Bytes(kSaveLineBuffer, s.line);
}

}  // namespace tsumugi

#pragma once
// The two script buffers, the runner's registers and the call stack.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsumugi {

inline constexpr std::size_t kScriptBufferSize = 262144;
inline constexpr std::size_t kLineBufferSize = 2048;
inline constexpr std::size_t kScriptNameSize = 30;  // 29 bytes and the NUL
inline constexpr int kCallStackDepth = 9;
// What the block skips return when no end is found: past any script.
inline constexpr int kNotFound = 0xFFFFFF;

struct CallStackEntry {
  std::string script;  // Shift-JIS, at most 29 bytes
  int offset = 0;
};

struct ScriptState {
  std::vector<std::uint8_t> script_buffer = std::vector<std::uint8_t>(kScriptBufferSize);
  int script_size = 0;
  int read_offset = 0;
  int line_start = 0;
  bool fetch = true;
  std::array<char, kLineBufferSize> line{};
  int line_pos = 0;
  std::string pending_insertion;  // typed before the line goes on
  bool novel_name = false;        // a `>` line is being typed as text in novel mode

  std::vector<std::uint8_t> data_buffer = std::vector<std::uint8_t>(kScriptBufferSize);
  int data_size = 0;
  int data_offset = 0;

  std::array<CallStackEntry, kCallStackDepth> call_stack;
  int call_depth = 0;
  std::string current_script_name;  // as entered by main, @call, @chain, @end
  std::string loaded_script_name;   // as the last load into the script buffer was asked

  std::string last_voice;          // what the replay key plays again
  std::string title;               // the scene title saves show, at most 63 bytes
  std::string choice_record_name;  // the script a choice record (`@rec`) started in

  // The number the runner computed last (a `%` wait, a `[?...]` result); `[clrb]` uses it
  // as its transition.
  int last_number = 0;
};

// Cuts a script name to the 29 bytes its fields hold.
inline std::string ScriptNameField(std::string name) {
  if (name.size() > kScriptNameSize - 1) name.resize(kScriptNameSize - 1);
  return name;
}

}  // namespace tsumugi

#pragma once
// The two script buffers and the runner's registers, with the saved position and call stack.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/developer_folder.h"
#include "script/script_saved.h"

namespace tsumugi {

inline constexpr std::size_t kScriptBufferSize = 262144;
// What the block skips return when no end is found: past any script.
inline constexpr int kNotFound = 0xFFFFFF;

struct ScriptState {
  ScriptSaved saved;

  std::vector<std::uint8_t> script_buffer = std::vector<std::uint8_t>(kScriptBufferSize);
  std::string pending_insertion;  // typed before the line goes on
  bool novel_name = false;        // a `>` line is being typed as text in novel mode

  std::vector<std::uint8_t> data_buffer = std::vector<std::uint8_t>(kScriptBufferSize);
  int data_size = 0;
  int data_offset = 0;

  DeveloperFolder developer_folder;  // scanned at start-up in developer mode
  int developer_script = -1;         // the folder's entry the running script came from, or -1

  std::string title;  // the scene title saves show in their header, at most 63 bytes

  int skip_mode = 0;          // 0 off, 1 fast-forward
  int auto_countdown = 0;     // timer ticks before auto mode turns the page
  int runner_hold = 0;        // passes without the runner; negative: until something clears it
  bool voice_wait = false;    // @wait_v_end waits for the voice to stop
  bool rest_of_page = false;  // a click asked for the rest of the page at once
  bool read_flag = false;     // the last @mark was already read
  bool trace_mode = false;    // the developer steps the runner line by line

  // Page ends the runner has stopped at since start-up; scripted playthroughs wait for the next.
  std::uint64_t page_ends = 0;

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

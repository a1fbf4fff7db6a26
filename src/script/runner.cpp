#include "script/runner.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/diagnostics.h"
#include "core/shift_jis.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "script/block_skip.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/inline_tags.h"
#include "script/insertions.h"
#include "script/script_values.h"
#include "text/backlog.h"
#include "text/message_window.h"
#include "text/text_page.h"

namespace tsumugi {
namespace {

enum class Step { kGoOn, kYield };

constexpr int kDollar = 0x8190;         // ＄
constexpr int kBlackTriangle = 0x81A5;  // ▼ page wait, rest of the line dropped
constexpr int kWhiteTriangle = 0x81A4;  // ▽ new page
constexpr int kGeta = 0x81AC;           // 〓 line wait

// A script that loops without ever waiting would freeze the window; after this many lines
// in one call the runner lets the frame loop breathe and goes on in the next pass.
constexpr int kMaxLinesPerCall = 100000;

// Characters that are shown but kept out of the backlog: ◆ § √
bool IsUnrecorded(int code) { return code == 0x819F || code == 0x8198 || code == 0x81E3; }

void SetPageWait(TForm1& f, int wait_state) {
  f.script.saved.wait_state = wait_state;
  if (IsPageWait(wait_state)) ++f.script.page_ends;
  f.script.auto_countdown =
      AutoCountdown(f.text.saved.page.char_count, f.config.SPD_MAX, AutoSpeed(f));
}

// The shared ending of `+`, `=`, `\` and `~`: the next call fetches the following line.
Step YieldAfterLineWait(TForm1& f) {
  f.script.saved.fetch = true;
  f.script.rest_of_page = false;
  return Step::kYield;
}

Step PageEnd(TForm1& f, int wait_state) {
  BreakBacklogLine(f);
  SetPageWait(f, wait_state);
  RecordPage(f);
  return YieldAfterLineWait(f);
}

// Copies the next line into the line buffer; false at the end of the script.
bool FetchLine(TForm1& f) {
  ScriptState& s = f.script;
  s.saved.line_start = s.saved.read_offset;
  if (s.saved.read_offset >= s.saved.script_size) return false;
  const char* start = reinterpret_cast<const char*>(s.script_buffer.data() + s.saved.read_offset);
  const auto room = static_cast<std::size_t>(s.saved.script_size - s.saved.read_offset);
  const void* nul = std::memchr(start, 0, room);
  const std::size_t length =
      nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : room;
  // A line longer than the buffer is cut at the buffer; the rest of it is skipped.
  const std::size_t kept = std::min(length, kLineBufferSize - 1);
  std::memcpy(s.saved.line.data(), start, kept);
  s.saved.line[kept] = '\0';
  s.saved.read_offset += static_cast<int>(length) + 1;
  s.saved.line_pos = 0;
  s.novel_name = false;
  f.text.saved.page.wrapped = false;
  f.vars.S[sys::kWrapped] = 0;
  return true;
}

// Step 11 of typing: whether the runner yields after a character.
Step AfterCharacter(TForm1& f) {
  if (f.script.novel_name) return Step::kGoOn;
  const int d = f.script.saved.char_delay;
  if (d != 0 && !f.script.rest_of_page && f.script.skip_mode == 0 &&
      (f.settings.char_by_char || AutoSpeed(f) != 0)) {
    f.script.saved.tick_wait = d == 1 ? 0 : d - 1;
    return Step::kYield;
  }
  return Step::kGoOn;
}

Step TypeCharacter(TForm1& f, const char* bytes, int width) {
  PutCharacter(f, bytes, width);
  // After the window placed it: a character that broke the row starts the new entry.
  if (!IsUnrecorded(CharacterCode(bytes, width)))
    AppendBacklogText(f, std::string_view(bytes, static_cast<std::size_t>(width)));
  return AfterCharacter(f);
}

int CharacterWidth(const char* p) {
  return StartsTwoByteCharacter(static_cast<std::uint8_t>(p[0])) && p[1] != '\0' ? 2 : 1;
}

Step EndOfTextLine(TForm1& f) {
  f.vars.S[sys::kRecordLine] = 0;
  BreakBacklogLine(f);
  f.script.saved.fetch = true;
  MoveCursorToNextRow(f);
  f.script.novel_name = false;
  return f.script.skip_mode == 0 ? Step::kYield : Step::kGoOn;
}

// Types the text line from the line position until it yields or ends.
Step TypeText(TForm1& f) {
  ScriptState& s = f.script;
  char* line = s.saved.line.data();
  for (;;) {
    if (!s.pending_insertion.empty()) {
      const int width = CharacterWidth(s.pending_insertion.c_str());
      const std::string ch = s.pending_insertion.substr(0, width);
      s.pending_insertion.erase(0, width);
      if (TypeCharacter(f, ch.c_str(), width) == Step::kYield) return Step::kYield;
      continue;
    }
    char* p = line + s.saved.line_pos;
    const auto byte = static_cast<std::uint8_t>(*p);
    if (byte == '%') {
      char* end = p + 1;
      // Digits past what a tick count can hold keep the largest count.
      std::int64_t n = 0;
      while (*end >= '0' && *end <= '9')
        n = std::min<std::int64_t>(n * 10 + (*end++ - '0'), INT32_MAX);
      if (n == 0) {
        n = 10;
        s.saved.line_pos += 1;
      } else {
        s.saved.line_pos = static_cast<int>(end - line);
      }
      s.last_number = static_cast<int>(n);
      if (f.script.skip_mode == 0) f.script.saved.tick_wait = static_cast<int>(n);
      return Step::kYield;
    }
    if (byte == '\\') return PageEnd(f, kWaitPage);
    if (byte == '[') {
      char* close = std::strchr(p + 1, ']');
      if (close == nullptr) {
        s.saved.fetch = true;
        return Step::kGoOn;
      }
      s.saved.line_pos = static_cast<int>(close + 1 - line);
      const std::string tag(p + 1, close);
      if (RunInlineTag(f, tag)) return Step::kYield;
      if (s.saved.fetch) return Step::kGoOn;  // the tag dropped the rest of the line
      continue;
    }
    if (byte == '<') {
      char* close = std::strchr(p + 1, '>');
      DrawRuby(f, std::string(p + 1, close != nullptr ? close : p + std::strlen(p)));
      if (close == nullptr) {
        s.saved.fetch = true;
        return Step::kGoOn;
      }
      s.saved.line_pos = static_cast<int>(close + 1 - line);
      continue;
    }
    if (byte == '\0') return EndOfTextLine(f);

    const int width = CharacterWidth(p);
    const int code = CharacterCode(p, width);
    if (code == kBlackTriangle) {
      BreakBacklogLine(f);
      SetPageWait(f, kWaitPage);
      return YieldAfterLineWait(f);
    }
    if (code == kWhiteTriangle) {
      BreakBacklogLine(f);
      NewPage(f);
      s.saved.fetch = true;
      return Step::kYield;
    }
    if (code == kGeta) {
      SetPageWait(f, kWaitLine);
      if (s.saved.line_pos != 0) {
        s.saved.line_pos += 2;
      } else {
        s.saved.fetch = true;
      }
      f.script.rest_of_page = false;
      return Step::kYield;
    }
    if (code == kDollar) {
      // Both characters are consumed whether or not the second is a digit.
      const FullWidthDollar reference = ReadFullWidthDollar(p);
      if (reference.digit >= 0) s.pending_insertion = std::string(f.vars.String(reference.digit));
      s.saved.line_pos += static_cast<int>(reference.length);
      continue;
    }
    s.saved.line_pos += width;
    if (TypeCharacter(f, p, width) == Step::kYield) return Step::kYield;
  }
}

Step SpeakerLine(TForm1& f) {
  ScriptState& s = f.script;
  const bool novel = IsNovelMode(f);
  if (!novel && !f.text.saved.shown) NewPage(f);
  if (novel) {
    s.saved.line_pos = 1;
    s.novel_name = true;
    s.saved.fetch = false;
    return TypeText(f);
  }
  std::string name(s.saved.line.data() + 1);
  const FullWidthDollar reference = ReadFullWidthDollar(name);
  if (reference.digit >= 0) name = std::string(f.vars.String(reference.digit));
  AppendBacklogText(f, name);
  BreakBacklogLine(f);
  ShowSpeakerName(f, name);
  return Step::kGoOn;
}

void BlockLine(TForm1& f) {
  ScriptState& s = f.script;
  const std::uint8_t* buffer = s.script_buffer.data();
  if (s.saved.line[1] == ':') {
    std::string name(s.saved.line.data() + 2);
    name = name.substr(0, name.find('('));
    s.saved.read_offset = SkipNamedBlock(buffer, s.saved.script_size, s.saved.read_offset, name);
  } else {
    s.saved.read_offset = SkipToBlockEnd(buffer, s.saved.script_size, s.saved.read_offset);
  }
}

// Executes the line buffer by its first byte.
Step ExecuteLine(TForm1& f) {
  ScriptSaved& s = f.script.saved;
  for (;;) {
    switch (s.line[0]) {
      case '\0':
        MoveCursorDown(f);
        return Step::kGoOn;
      case '!':
        RunAssignments(f, s.line.data() + 1);
        return Step::kGoOn;
      case '+':
        BreakBacklogLine(f);
        SetPageWait(f, kWaitPlus);
        return YieldAfterLineWait(f);
      case ':':
      case ';':
      case '}':
        return Step::kGoOn;
      case '=':
        if (f.script.skip_mode != 0) return Step::kGoOn;
        SetPageWait(f, kWaitLine);
        RecordProvisionalPage(f);
        return YieldAfterLineWait(f);
      case '>':
        return SpeakerLine(f);
      case '\\':
        return PageEnd(f, kWaitPage);
      case '~':
        return PageEnd(f, kWaitPageTilde);
      case '{':
        BlockLine(f);
        return Step::kGoOn;
      case '@':
      case '*': {
        const int index = MatchCommand(s.line.data() + 1);
        if (index < 0) {
          ReportFault(f, "unknown command '" + SjisToUtf8(CommandWordOf(s.line.data())) + "'");
          return Step::kGoOn;
        }
        const int result = DispatchCommand(f, index, s.line.data());
        if (result == kRerun) continue;
        return result == kYield ? Step::kYield : Step::kGoOn;
      }
      default:
        s.fetch = false;
        return TypeText(f);
    }
  }
}

}  // namespace

int AutoCountdown(int characters, int spd_max, int speed) {
  // In 64 bits: SPD_MAX comes from the game and the speed from a saved variable.
  std::int64_t divisor = std::int64_t{spd_max} + 12 - speed;
  if (divisor <= 0) divisor = 1;
  const std::int64_t ticks = characters / divisor + 2 * std::int64_t{speed} + 2;
  return static_cast<int>(std::clamp<std::int64_t>(ticks, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

void ResetRunner(TForm1& f) {
  f.script.saved.char_delay = 1;
  f.script.rest_of_page = false;
  f.script.saved.wait_state = kWaitNone;
  f.script.saved.tick_wait = 0;
  f.choice.kind = 0;
  f.text.saved.page.column = 0;
  f.text.saved.page.row = 0;
}

void RunScript(TForm1& f) {
  ScriptSaved& s = f.script.saved;
  bool stepped = false;
  for (int lines = 0; lines < kMaxLinesPerCall; ++lines) {
    // The window closed, or the headless run ended, inside the last command's loop.
    if (f.closed) return;
    if (f.script.trace_mode) {
      if (stepped) {
        s.fetch = true;
        f.script.runner_hold = -1;
        return;
      }
      stepped = true;
    }
    if (s.fetch) {
      if (!FetchLine(f)) {
        if (!ReturnFromCall(f, true)) return;
        continue;
      }
      if (ExecuteLine(f) == Step::kYield) return;
    } else if (TypeText(f) == Step::kYield) {
      return;
    }
  }
}

}  // namespace tsumugi

/*
 * Runs one bracketed tag of a text line: MatchTag yields an index, TagArguments the argument text,
 * and a switch acts on them. Picture tags borrow the command handlers in kCommandTable, while
 * expression and string tags leave their result in pending_insertion, which the runner types
 * before it reads on in the line. Only the wait tag returns true and so makes the runner yield.
 */
#include "script/inline_tags.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "engine/form.h"
#include "graphics/picture_commands.h"
#include "script/command_table.h"
#include "script/insertions.h"
#include "script/script_values.h"
#include "script/sound_commands.h"
#include "text/backlog.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

// These values are compared with the index MatchTag returns, so they must keep its numbering.
enum Tag : int {
  kTagGra = 0,
  kTagNarrow = 1,
  kTagWide = 2,
  kTagColour = 3,
  kTagWait = 4,
  kTagVoice = 5,
  kTagClear = 6,
  kTagDelay = 7,
  kTagExpression = 8,
  kTagString = 9,
  kTagSprite = 10,
  kTagBackground = 11,
};

// Indices into kCommandTable; reordering that table without changing these would run another
// command's handler.
inline constexpr int kCommandGra = 0;
inline constexpr int kCommandClrb = 4;
inline constexpr int kCommandBg = 26;

// Runs a picture command's handler on the tag's arguments.
void RunPictureCommand(TForm1& f, int command, std::string_view args) {
  const CommandHandler handler = kCommandTable[command].handler;
  if (handler == nullptr) return;
  // The handler takes a writable, NUL-ended string, which a view into the tag cannot offer.
  std::vector<char> text(args.begin(), args.end());
  text.push_back('\0');
  MarkDisplayChanged(f);
  handler(f, text.data());
}

}  // namespace

bool RunInlineTag(TForm1& f, const std::string& tag) {
  const int index = MatchTag(tag);
  if (index < 0) return false;
  const std::string_view args = TagArguments(tag, index);
  switch (index) {
    case kTagGra:
    case kTagSprite:
      RunPictureCommand(f, kCommandGra, args);
      return false;
    case kTagBackground:
      RunPictureCommand(f, kCommandBg, args);
      return false;
    case kTagClear:
      RunPictureCommand(f, kCommandClrb, args);
      PresentClearTag(f, args);
      return false;
    case kTagNarrow:
      SetWideSpacing(f, false);
      return false;
    case kTagWide:
      SetWideSpacing(f, true);
      return false;
    case kTagColour:
      SelectTextColour(f, ReadLenientNumber(args));
      return false;
    case kTagWait:
      // In skip mode tick_wait stays untouched, but the runner still yields.
      if (f.script.skip_mode == 0) f.script.saved.tick_wait = ReadLenientNumber(args);
      return true;
    case kTagVoice:
      PlayScriptVoice(f, std::string(args));
      return false;
    case kTagDelay:
      f.script.saved.char_delay = ReadLenientNumber(args);
      return false;
    case kTagExpression: {
      bool failed = false;
      const std::int32_t value =
          EvaluateScriptExpression(f, std::string_view(tag).substr(1), &failed);
      if (failed) {
        // Setting fetch makes TypeText leave the rest of this line and go on with the next.
        f.script.saved.fetch = true;
        return false;
      }
      f.script.last_number = value;
      f.script.pending_insertion = DecimalText(value);
      return false;
    }
    case kTagString: {
      std::size_t consumed = 0;
      const int n = ReadLenientNumber(std::string_view(tag).substr(1), &consumed);
      // When no number could be read, pending_insertion keeps what it had.
      if (consumed > 0) f.script.pending_insertion = std::string(StringVariableText(f.vars, n));
      return false;
    }
    default:
      return false;
  }
}

}  // namespace tsumugi

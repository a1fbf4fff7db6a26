/*
 * Checks one script without running the game and reports what the engine would stumble over. Run
 * cuts the bytes into lines and hands each to CheckLine, whose first byte chooses between
 * commands, assignments, block starts and text. The command and tag checks then take the arguments
 * apart and look up the labels, scripts, pictures, sounds and movies they name. Problems go to
 * Findings as errors or warnings, while FeatureUse gathers the features the script uses. Checks
 * that look ahead start from after_, so Run sets it and line_ before each line.
 */
#include "script_check.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "archive/archive_index.h"
#include "core/lenient_number.h"
#include "core/script_text.h"
#include "core/shift_jis.h"
#include "graphics/animation_player.h"
#include "graphics/background_animation.h"
#include "graphics/effect_animation.h"
#include "graphics/movie_playback.h"
#include "graphics/picture_args.h"
#include "graphics/picture_presets.h"
#include "graphics/screen_effects.h"
#include "graphics/sprite_list.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "script/block_skip.h"
#include "script/choice_reading.h"
#include "script/command_table.h"
#include "script/expression.h"
#include "script/flow_commands.h"
#include "script/script_state.h"
#include "script/script_store.h"
#include "script/variable_ops.h"
#include "sound/sound_engine.h"

namespace tsumugi::tool {
namespace {

std::string Quoted(std::string_view sjis) { return "'" + SjisToUtf8(sjis) + "'"; }

// Lives for the check of one script. It keeps references to its four arguments and a pointer into
// the script's bytes, so these must outlive it and the bytes must not change meanwhile.
class ScriptChecker {
 public:
  ScriptChecker(const GameUnderCheck& game, const CheckedScript& script, FeatureUse& use,
                Findings& findings)
      : game_(game),
        script_(script),
        buffer_(script.bytes.data()),
        size_(static_cast<int>(script.bytes.size())),
        use_(use),
        findings_(findings) {}

  void Run() {
    if (script_.bytes.size() > kScriptBufferSize) {
      Error(0, "the script is " + std::to_string(size_) +
                   " bytes in Shift-JIS; the engine holds at most " +
                   std::to_string(kScriptBufferSize));
      return;
    }
    int line_number = 1;
    for (int at = 0; at < size_; ++line_number) {
      const char* line = reinterpret_cast<const char*>(buffer_ + at);
      // Each line ends at a NUL byte, and the last one may end with the data instead, which
      // strnlen's bound allows for. With the four bytes {, NUL, }, NUL the first line has length 1
      // and the second starts at offset 2.
      const std::size_t length = strnlen(line, static_cast<std::size_t>(size_ - at));
      const std::string text(line, length);  // cut to the line buffer below, as the runner does
      at += static_cast<int>(length) + 1;
      line_ = line_number;
      after_ = at;
      // A line of exactly kLineBufferSize bytes already loses its last one. The checks go on with
      // the shortened text, so they judge what the engine would read.
      if (length >= kLineBufferSize) {
        Warning("the line is " + std::to_string(length) +
                " bytes long; the engine reads only its first " +
                std::to_string(kLineBufferSize - 1));
      }
      CheckLine(text.substr(0, kLineBufferSize - 1));
    }
  }

 private:
  void Error(int line, std::string message) { findings_.Error(script_.where, line, message); }
  void Error(std::string message) { Error(line_, std::move(message)); }
  void Warning(std::string message) { findings_.Warning(script_.where, line_, message); }

  // Also called by CheckIf for a command behind a condition, so text need not be a whole line.
  // Lines starting with > count as text, but their tags are not examined.
  void CheckLine(const std::string& text) {
    if (text.empty()) return;
    switch (text[0]) {
      case '@':
      case '*':
        CheckCommand(text);
        return;
      case '!':
        CheckAssignments(text.substr(1));
        return;
      case '{':
        CheckBlockStart(text);
        return;
      case ':':
      case ';':
      case '}':
      case '+':
      case '=':
      case '\\':
      case '~':
        return;
      case '>':
        use_.text = true;
        return;
      default:
        use_.text = true;
        CheckText(text);
    }
  }

  // A block skipped by the runner ends at its `}` line; without one the script ends there.
  void CheckBlockStart(const std::string& text) {
    if (text.size() > 1 && text[1] == ':') {
      // For {:A(1) the '(' is at index 3, so one character is taken and the name is A. Without a
      // '(' the count npos - 2 is still longer than the line, and the rest of it becomes the name.
      const std::string name = text.substr(2, text.find('(') - 2);
      if (SkipNamedBlock(buffer_, size_, after_, name) == kNotFound) {
        Error("block " + Quoted(text) + " is not closed: no '}:" + SjisToUtf8(name) +
              "' line follows");
      }
      return;
    }
    // Told once per script, as the same missing '}' would otherwise be reported again for the '{'
    // lines that follow.
    if (!unclosed_told_ && SkipToBlockEnd(buffer_, size_, after_) == kNotFound) {
      unclosed_told_ = true;
      Error("'{' block is not closed: no '}' line follows");
    }
  }

  void CheckCommand(const std::string& text) {
    // A command with no branch below has only its name checked. The index also tells
    // CommandArguments which command's arguments to take from the line.
    const int index = MatchCommand(std::string_view(text).substr(1));
    if (index < 0) {
      Error("unknown command " + Quoted(CommandWordOf(text)));
      return;
    }
    const CommandEntry& entry = kCommandTable[static_cast<std::size_t>(index)];
    const std::string_view word = TrimBlanks(entry.word);
    const std::string args = CommandArguments(index, text.c_str());
    if (word == "go") {
      CheckLabel(script_, args);
    } else if (word == "roll") {
      CheckScriptName(std::string(TrimBlanks(args)));
    } else if (word == "call" || word == "chain") {
      CheckCallTarget(args, word == "call" ? kCallArgumentLimit : kChainArgumentLimit);
    } else if (word == "if") {
      CheckIf(text, args);
    } else if (word == "calc") {
      CheckAssignments(args);
    } else if (word == "cjmp") {
      CheckComputedJump(args);
    } else if (word == "select") {
      CheckSelect(args);
    } else if (word == "clickmap") {
      CheckClickMap(args);
    } else if (word == "effect") {
      CheckEffect(args);
    } else if (word == "gra" || word == "grb") {
      CheckPicture(ScanPictureArgs(args, true).name);
    } else if (word == "bg") {
      CheckBackground(ScanPictureArgs(args, false).name);
    } else if (word == "spr" || word == "char") {
      CheckSprites(args);
    } else if (word == "ovr") {
      const std::string name = ScanOverlayArgs(args).name;
      if (UpperCaseSjis(name) != "OFF") CheckPicture(name);
    } else if (word == "direct") {
      CheckPicture(ScanDirectArgs(args).name);
    } else if (word == "scroll") {
      CheckPicture(ScanScrollArgs(args).name);
    } else if (word == "partsload") {
      const PartsArgs parts = ScanPartsArgs(args);
      CheckBackground(std::string(parts.first));
      if (parts.second) CheckBackground(std::string(*parts.second));
    } else if (word == "ptset") {
      for (const std::string& field : ScanPtsetFields(args)) {
        CheckExpression([&](ExpressionContext& ctx) { EvaluateExpression(field, ctx); });
      }
    } else if (word == "efxanim") {
      // The animation ends at its first missing frame, so only a missing first one is a fault.
      CheckPicture(EffectAnimationFrameName(ScanEffectAnimationArgs(args), 0));
    } else if (word == "bg_anim") {
      CheckBackgroundFrames(args);
    } else if (word == "obj_") {
      CheckObjectPicture(text);
    } else if (word == "wipeset") {
      CheckPicture(std::string(TrimBlanks(args)));
    } else if (word == "cv" || word == "se" || word == "seloop") {
      CheckSound(std::string(TrimBlanks(args)), word == "cv" ? "voice" : "sound");
    } else if (word == "anim") {
      CheckAnimation(AnimationNameOf(AnimationArgumentsOf(std::string_view(text).substr(1), args)));
    } else if (word == "movie") {
      CheckMovie(args);
    } else if (word == "mark") {
      const int n = ReadLenientNumber(args);
      if (n < 0 || n > kLastReadMark) {
        Error("read mark " + std::to_string(n) + " does not exist (0 to " +
              std::to_string(kLastReadMark) + ")");
      }
    } else if (word == "string") {
      CheckStringVariable(ReadLenientNumber(args));
    } else if (word == "mode") {
      // The flag is only ever set here, so a later mode command with another number leaves it on.
      if (ReadLenientNumber(args) == 1) use_.novel_mode = true;
    } else if (word == "config") {
      use_.config_screen = true;
    }
  }

  // Looks in the script given as in, but the error is placed at the calling line of script_. The
  // other script is named only when in is a different object, which the address comparison tells.
  void CheckLabel(const CheckedScript& in, std::string_view label) {
    const auto* bytes = in.bytes.data();
    if (FindLabelIn(bytes, static_cast<int>(in.bytes.size()), label) >= 0) return;
    Error("no label " + Quoted(label) + (&in == &script_ ? "" : " in script " + in.where));
  }

  void CheckScriptName(const std::string& name) {
    // The keys of scripts are in upper case, as the lookups of MAP and EFFECT rely on too, so a
    // name is converted before it is looked up.
    if (game_.scripts.count(UpperCaseSjis(name)) == 0) Error("no script " + Quoted(name));
  }

  void CheckCallTarget(const std::string& args, std::size_t limit) {
    const CallTarget target = SplitCallTarget(args.c_str(), limit);
    // A name from a string variable is only known when the game runs.
    if (!target.name.empty() && target.name[0] == '$') return;
    const auto found = game_.scripts.find(UpperCaseSjis(target.name));
    if (found == game_.scripts.end()) {
      Error("no script " + Quoted(target.name));
      return;
    }
    if (target.has_label) CheckLabel(found->second, target.label);
  }

  void CheckIf(const std::string& text, const std::string& args) {
    CheckExpression([&](ExpressionContext& ctx) { EvaluateCondition(args, ctx); });
    // The first ')' ends the condition here, and it must lie within the first kIfSearchLimit
    // bytes. In @if(1)@go X it is at index 5, leaving @go X as the rest.
    const std::size_t close = text.substr(0, kIfSearchLimit).find(')');
    if (close == std::string::npos) {
      Error("@if has no ')' after its condition");
      return;
    }
    std::string_view rest = std::string_view(text).substr(close + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.empty()) return;
    if (rest.front() == '@' || rest.front() == '*' || rest.front() == '!') {
      if (rest.size() > kIfSearchLimit - 1) {
        Error("the command after @if's condition is longer than " +
              std::to_string(kIfSearchLimit - 1) + " bytes and is never run");
        return;
      }
      // Goes back through CheckLine, so a second @if behind the first is followed too; the rest
      // gets shorter each time, which ends the recursion. line_ and after_ stay those of the whole
      // line.
      CheckLine(std::string(rest));
      return;
    }
    // Anything else after the condition is taken as a label of this script.
    CheckLabel(script_, rest);
  }

  void CheckAssignments(const std::string& text) {
    CheckExpression([&](ExpressionContext& ctx) { ExecuteAssignments(text, ctx); });
  }

  // Runs the engine's own evaluation on scratch variables and tells a malformed index, which
  // the engine shows in an error box before it drops the rest of the line.
  template <typename Evaluate>
  void CheckExpression(Evaluate evaluate) {
    // Fresh variables each time: what one expression assigns cannot affect the next check. The
    // computed value is thrown away, since only ctx.error matters.
    Variables scratch;
    ExpressionContext ctx{scratch, nullptr, nullptr, std::nullopt};
    evaluate(ctx);
    if (ctx.error) Error(ConversionErrorMessage(*ctx.error) + " (a variable index)");
  }

  void CheckStringVariable(int n) {
    if (n < 0 || n >= static_cast<int>(std::tuple_size_v<decltype(Variables::strings)>)) {
      Error("string variable $" + std::to_string(n) + " does not exist ($0 to $9)");
    }
  }

  void CheckComputedJump(const std::string& args) {
    const std::string_view expression = TrimBlanks(args);
    if (!expression.empty()) {
      CheckExpression([&](ExpressionContext& ctx) { EvaluateExpression(args, ctx); });
    }
    const auto target = [this](int v) { return ComputedJumpTarget(buffer_, size_, after_, v); };
    // Cases that run out send every later value to the end of the construct.
    const int end = target(std::numeric_limits<int>::max());
    // Value 0 takes the first case, so if it lands where the largest value does, there is no case
    // at all.
    if (target(0) == end) {
      Warning("@cjmp has no '{' case before the next '}'");
      return;
    }
    std::size_t digits = 0;
    const int v = ReadLenientNumber(expression, &digits);
    // Only a plain number can be judged without the game's variables. With two cases, for 0 and 1,
    // @cjmp 5 lands at the end and is warned about; @cjmp 2+3 is left alone, because the leading
    // number does not fill the whole argument.
    if (!expression.empty() && digits == expression.size() && v >= 0 && target(v) == end) {
      Warning("@cjmp " + std::to_string(v) + " has no such case: it goes past the '}'");
    }
  }

  void CheckSelect(const std::string& args) {
    // Keeps the place of the first @select only; later ones find select_script filled.
    if (use_.select_script.empty()) {
      use_.select_script = script_.where;
      use_.select_line = line_;
    }
    if (!TrimBlanks(args).empty()) {
      CheckExpression([&](ExpressionContext& ctx) { EvaluateExpression(args, ctx); });
    }
    if (SkipToBlockEnd(buffer_, size_, after_) == kNotFound) {
      // Set so that the '{' lines of this @select do not report the same missing '}' again.
      unclosed_told_ = true;
      Error("@select is not closed: no '}' line ends its alternatives");
      return;
    }
    ChoiceState choice;
    // Both callbacks answer the same whatever they are asked, so the number of alternatives found
    // does not depend on the state of a running game.
    const ChoiceLineContext every_one{[](std::string_view) { return true; },
                                      [](int) { return std::string("?"); }};
    if (ReadSelectAlternatives(buffer_, size_, after_, every_one, choice) == 0) {
      Error("@select has no alternative: no '{' line comes before its '}'");
    }
  }

  void CheckClickMap(const std::string& args) {
    const auto map = game_.scripts.find("MAP");
    const std::string name(TrimBlanks(args));
    ChoiceState choice;
    if (map == game_.scripts.end()) {
      Error("@clickmap needs the script map, which the game lacks");
    } else if (!ReadClickMapAreas(map->second.bytes.data(),
                                  static_cast<int>(map->second.bytes.size()), name, choice)) {
      Error("the script map has no section " + Quoted(name) + " for @clickmap");
    }
  }

  void CheckEffect(const std::string& args) {
    const auto effect = game_.scripts.find("EFFECT");
    if (effect == game_.scripts.end()) {
      Error("@effect needs the script effect, which the game lacks");
    } else if (!FindEffectDefinition(LinesOf(effect->second), args)) {
      Error("the script effect has no definition " + Quoted(args));
    }
  }

  void CheckPicture(const std::string& name) {
    // Without media there is nothing to look in, and an empty name, a solid colour or a name with
    // '#' is not looked up in the archives. Callers can therefore pass names unfiltered;
    // composites are resolved by CheckBackground.
    if (!game_.has_media || name.empty() || name[0] == '#' || SolidColourOf(name)) return;
    if (!PictureExists(game_.archives, name)) Error("no picture " + Quoted(name));
  }

  // "#NAME" is a composite of `_bgset`, drawn from its parts.
  void CheckBackground(const std::string& name) {
    if (name.empty() || name[0] != '#') {
      CheckPicture(name);
      return;
    }
    // The composite itself is looked up even when the game has no media; only the check of its
    // parts depends on has_media, through CheckPicture.
    const auto parts = FindPreset(game_.bgset, std::string_view(name).substr(1));
    if (!parts) {
      Error("no _bgset composite " + Quoted(name.substr(1)));
      return;
    }
    for (const PresetPart& part : *parts) CheckPicture(part.picture);
  }

  void CheckSprites(const std::string& args) {
    SpriteSlots slots;
    // Works on fresh slots, so sprites left on screen by earlier commands play no part, and only
    // the first result.count slots are looked at.
    const SpriteListResult result = ApplySpriteList(slots, UpperCaseSjis(TrimBlanks(args)));
    for (int i = 0; i < result.count; ++i) CheckPicture(slots[static_cast<std::size_t>(i)]);
  }

  // The named form's frames are pictures; the OFS form's are offsets of the background.
  void CheckBackgroundFrames(const std::string& args) {
    const std::vector<std::string> fields = BackgroundAnimationFields(args);
    if (fields[0] == "OFS" || fields[0] == "END" || fields[0] == "RELEASE") return;
    // The frame list holds positions in fields, not names.
    for (const std::size_t at : ReadBackgroundFrameList(fields).frames) CheckPicture(fields[at]);
  }

  void CheckObjectPicture(const std::string& text) {
    const std::optional<ObjectCommand> command =
        ScanObjectCommand(std::string_view(text).substr(std::strlen("@obj_")));
    if (!command) {
      Error("unknown command " + Quoted(CommandWordOf(text)));
      return;
    }
    const std::vector<std::string>& fields = command->fields;
    if (command->word == ObjectWord::kLoad && fields.size() > 1) CheckPicture(fields[1]);
    if (command->word == ObjectWord::kMake) CheckPicture(fields[0]);
  }

  void CheckSound(const std::string& name, const char* kind) {
    if (!game_.has_media || name.empty()) return;
    if (!SoundInArchives(game_.archives, name))
      Error(std::string("no ") + kind + " " + Quoted(name));
  }

  void CheckAnimation(const std::string& name) {
    if (!game_.has_media || name.empty()) return;
    if (!AnimationExists(game_.archives, name)) Error("no animation " + Quoted(name));
  }

  void CheckMovie(const std::string& args) {
    if (!game_.has_media) return;
    const std::optional<std::filesystem::path> path = MoviePath(game_.game_dir, args);
    // With an error code the file test does not throw; a path that cannot be examined counts as no
    // movie file.
    std::error_code ec;
    if (!path) {
      Error("movie " + Quoted(args) + " names no file inside the game folder");
    } else if (!std::filesystem::is_regular_file(*path, ec)) {
      Error("no movie file " + Quoted(args) + " in the game folder");
    }
  }

  // Walks a text line's characters as the typing does, looking at its tags.
  void CheckText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '[') {
        const std::size_t close = text.find(']', i + 1);
        if (close == std::string::npos) {
          Warning("'[' has no ']': the rest of the line is not shown");
          return;
        }
        CheckTag(text.substr(i + 1, close - i - 1));
        i = close + 1;
      } else if (c == '<') {
        const std::size_t close = text.find('>', i + 1);
        // An unclosed '<' ends the walk without a warning, unlike an unclosed '['.
        if (close == std::string::npos) return;
        i = close + 1;
      } else {
        // A two-byte character is stepped over whole, as its second byte can equal a mark: the
        // long vowel sign is 0x81 0x5B in Shift-JIS, and 0x5B is '['. A lead byte at the very end
        // of the text counts as one.
        const bool two =
            StartsTwoByteCharacter(static_cast<std::uint8_t>(c)) && i + 1 < text.size();
        i += two ? 2 : 1;
      }
    }
  }

  void CheckTag(const std::string& tag) {
    const int index = MatchTag(tag);
    if (index < 0) {
      Warning("unknown tag " + Quoted("[" + tag + "]"));
      return;
    }
    const std::string_view word = TrimBlanks(kTagTable[static_cast<std::size_t>(index)]);
    const std::string args(TagArguments(tag, index));
    if (word == "gra" || word == "spr") {
      CheckPicture(ScanPictureArgs(args, true).name);
    } else if (word == "bg") {
      CheckBackground(ScanPictureArgs(args, false).name);
    } else if (word == "cv") {
      CheckSound(args, "voice");
    } else if (word == "?") {
      CheckExpression([&](ExpressionContext& ctx) { EvaluateExpression(tag.substr(1), ctx); });
    } else if (word == "$") {
      CheckStringVariable(ReadLenientNumber(std::string_view(tag).substr(1)));
    }
  }

  const GameUnderCheck& game_;
  const CheckedScript& script_;
  const std::uint8_t* buffer_;
  int size_;
  FeatureUse& use_;
  Findings& findings_;
  int line_ = 0;
  int after_ = 0;  // offset of the line after the one being checked
  bool unclosed_told_ = false;
};

}  // namespace

// A new checker per call keeps line_, after_ and unclosed_told_ from carrying over between
// scripts; use and findings belong to the caller and are added to.
void CheckScript(const GameUnderCheck& game, const CheckedScript& script, FeatureUse& use,
                 Findings& findings) {
  ScriptChecker(game, script, use, findings).Run();
}

}  // namespace tsumugi::tool

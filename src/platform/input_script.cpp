/*
 * Turns the text of an input script into a sorted list of timed events, or into one message about
 * the first bad line. ParseInputScript cuts the text into lines, strips comments and gives each
 * remaining line to a fresh LineParser, which eats words from the front and fills one event. The
 * loop then resolves the written time against the lines before it and numbers the stretch. Sorting
 * comes last, because relative times depend on the order in which the lines were written.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/key_names.h"

namespace tsumugi {
namespace {

// Generous enough for any real script, small enough that delta * kWheelNotch cannot overflow.
constexpr int kMaxWheelNotches = 1000;

// Newline is missing on purpose: lines are cut at it before anything is trimmed. Carriage return
// counts as space, so files with CRLF endings parse the same.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  // Both the word and the remainder are views into the caller's text, so that text must outlive
  // them. An empty word means nothing was left.
  const std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

// Built by appending: GCC 12 warns falsely about "'" + std::string(...) at -O2.
std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out.append(text);
  out += '\'';
  return out;
}

// Changes ASCII letters only; the bytes of UTF-8 captions pass through untouched.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Joins the words of `text` with single spaces, so "Left   Ctrl" finds "Left Ctrl".
std::string CollapseSpaces(std::string_view text) {
  std::string out;
  // `text` is this function's own copy of the view, so eating words from it does not consume the
  // caller's.
  for (std::string_view word = NextWord(text); !word.empty(); word = NextWord(text)) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

// A `#` starts a comment at the start of a line or as a word of its own, so "#2" can name a
// row and a caption may hold one.
std::string_view StripComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '#') continue;
    // A `#` at index 0 always returns here, which keeps `line[i - 1]` below within the line.
    if (Trim(line.substr(0, i)).empty()) return {};
    // `move 1 2 # go` is cut before the `#`, while in `select 5 #2` the digit right after it keeps
    // the line whole.
    if (IsSpace(line[i - 1]) && (i + 1 == line.size() || IsSpace(line[i + 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// The whole word must be a number in range: `12x` fails because parsing stops early, and a value
// too large for the type fails through `ec`. A leading `+` is refused, so callers that allow one
// strip it first; an unsigned type refuses `-` too.
template <typename Int>
std::optional<Int> ParseInt(std::string_view word) {
  Int value{};
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Compares with lower case only, so the caller lowers the word first. These words may open a line
// that has no time.
bool IsScenarioWord(std::string_view word) {
  return word == "wait" || word == "choose" || word == "expect";
}

// The time before it is resolved: with `relative` set, `ms` is an offset from the line before, not
// a point in the stretch.
struct LineTime {
  std::uint32_t ms = 0;
  bool relative = false;
};

// Parses one line and is then spent. Each step takes words off the front of `rest_`, and a step
// that fails does so through Fail, which leaves the message. Lines with a fixed number of words
// finish with AtEnd; those that end in free text keep the remainder as written.
class LineParser {
 public:
  LineParser(std::string_view rest, int line) : rest_(rest), line_(line) {}

  // `timing` gets the line's time as written; a scenario line without one is `+0`.
  std::optional<ScriptedEvent> Parse(LineTime& timing, std::string* error) {
    error_ = error;
    ScriptedEvent event;
    event.line = line_;
    std::string_view time = NextWord(rest_);
    std::string name;
    // In `wait page` the first word is already the event name, so the time becomes `+0`; `+500
    // wait page` goes through the other branch and gets the same name.
    if (IsScenarioWord(Lower(time))) {
      name = Lower(time);
      time = "+0";
    } else {
      name = Lower(NextWord(rest_));
    }
    timing.relative = time.starts_with('+');
    const auto ms = ParseInt<std::uint32_t>(timing.relative ? time.substr(1) : time);
    bool ok = false;
    // The time is checked before the name, so `click 10 20` is reported as a bad time 'click', not
    // as an unknown event '10'.
    if (!ms) {
      Fail(Quoted(time) + " is not a time in milliseconds (N, or +N after the line before)");
    } else if (name.empty()) {
      Fail("an event name must follow the time");
    } else if (name == "click") {
      ok = ParseButton(event, ScriptedEventKind::kClick, name);
    } else if (name == "press") {
      ok = ParseButton(event, ScriptedEventKind::kPress, name);
    } else if (name == "release") {
      ok = ParseButton(event, ScriptedEventKind::kRelease, name);
    } else if (name == "move") {
      event.kind = ScriptedEventKind::kMove;
      ok = ParsePosition(event, "move <x> <y>") && AtEnd();
    } else if (name == "wheel") {
      ok = ParseWheel(event);
    } else if (name == "key" || name == "keyup") {
      event.kind = name == "key" ? ScriptedEventKind::kKeyDown : ScriptedEventKind::kKeyUp;
      ok = ParseKey(event, name == "key");
    } else if (name == "menu" || name == "drop" || name == "snapshot") {
      event.kind = name == "menu"   ? ScriptedEventKind::kMenu
                   : name == "drop" ? ScriptedEventKind::kDrop
                                    : ScriptedEventKind::kSnapshot;
      // The remainder is taken whole, so captions and paths may contain spaces.
      event.text = std::string(rest_);
      ok = !event.text.empty() || Fail(name == "menu"   ? "menu needs a caption"
                                       : name == "drop" ? "drop needs a path"
                                                        : "snapshot needs a name");
    } else if (name == "dialog") {
      ok = ParseDialog(event.dialog);
      event.kind = ScriptedEventKind::kDialog;
    } else if (name == "close") {
      event.kind = ScriptedEventKind::kClose;
      ok = AtEnd();
    } else if (name == "answer") {
      ok = ParseAnswer(event);
    } else if (IsScenarioWord(name)) {
      ok = ParseScenario(event, name);
    } else {
      Fail("unknown event " + Quoted(name));
    }
    if (!ok) return std::nullopt;
    // Written only for a good line; after a failure the caller still sees the initial 0.
    timing.ms = *ms;
    return event;
  }

 private:
  // click, press and release: a position and an optional button.
  bool ParseButton(ScriptedEvent& event, ScriptedEventKind kind, const std::string& name) {
    event.kind = kind;
    // Named so that the string outlives the pointer passed to ParsePosition.
    const std::string usage = name + " <x> <y> [left|right|middle]";
    if (!ParsePosition(event, usage.c_str())) return false;
    const std::string button = Lower(NextWord(rest_));
    if (button == "right") {
      event.button = MouseButton::kRight;
    } else if (button == "middle") {
      // An omitted button, like `left`, keeps the event's default.
      event.button = MouseButton::kMiddle;
    } else if (!button.empty() && button != "left") {
      return Fail("unknown button " + Quoted(button) + " (left, right or middle)");
    }
    return AtEnd();
  }

  bool ParsePosition(ScriptedEvent& event, const char* usage) {
    // Both words are taken before either is checked; a missing Y is then an empty word, which
    // ParseInt refuses, and the usage text is reported.
    const std::string_view x_word = NextWord(rest_);
    const std::string_view y_word = NextWord(rest_);
    const auto x = ParseInt<int>(x_word);
    const auto y = ParseInt<int>(y_word);
    if (!x || !y) return Fail(std::string("expected ") + usage);
    // The upper bounds are exclusive: the last valid X is kGameScreenWidth - 1.
    if (*x < 0 || *x >= kGameScreenWidth || *y < 0 || *y >= kGameScreenHeight) {
      return Fail("position " + std::to_string(*x) + "," + std::to_string(*y) +
                  " is outside the 800x600 game screen");
    }
    event.x = *x;
    event.y = *y;
    return true;
  }

  bool ParseWheel(ScriptedEvent& event) {
    event.kind = ScriptedEventKind::kWheel;
    const std::string_view word = NextWord(rest_);
    // from_chars takes no '+'; allow it, since "+1" reads naturally next to "-1".
    const auto notches = ParseInt<int>(word.starts_with('+') ? word.substr(1) : word);
    if (!notches || *notches == 0 || *notches > kMaxWheelNotches || *notches < -kMaxWheelNotches) {
      return Fail("wheel needs a non-zero number of notches (at most 1000 either way)");
    }
    event.wheel_delta = *notches * kWheelNotch;
    return AtEnd();
  }

  bool ParseKey(ScriptedEvent& event, bool press) {
    // Key names may contain spaces, so the whole remainder is the name and nothing can follow it.
    const std::string name = CollapseSpaces(rest_);
    if (name.empty()) return Fail("expected a key name");
    const std::optional<KeyInfo> info = FindKeyByName(name);
    if (!info) return Fail("unknown key " + Quoted(name));
    event.key_code = info->virtual_key;
    // Only a press types something; a release keeps the character at 0.
    if (press) event.character = info->character;
    rest_ = {};
    return true;
  }

  bool ParseAnswer(ScriptedEvent& event) {
    event.kind = ScriptedEventKind::kAnswer;
    const std::string answer = Lower(NextWord(rest_));
    if (answer != "yes" && answer != "no") return Fail("answer needs yes or no");
    event.yes = answer == "yes";
    return AtEnd();
  }

  bool ParseScenario(ScriptedEvent& event, const std::string& name) {
    using Kind = ScenarioStep::Kind;
    event.kind = ScriptedEventKind::kScenario;
    if (name == "wait") {
      const std::string what = Lower(NextWord(rest_));
      // `wait` takes exactly one of two words, unlike `choose` and `expect`, which keep the rest
      // of the line.
      if (what != "page" && what != "choice") return Fail("wait takes page or choice");
      event.step.kind = what == "page" ? Kind::kWaitPage : Kind::kWaitChoice;
      return AtEnd();
    }
    event.step.kind = name == "choose" ? Kind::kChoose : Kind::kExpect;
    // The condition of an `expect` is stored unparsed, so a mistake in it does not show up here.
    event.step.text = std::string(rest_);
    return !rest_.empty() || Fail(name == "choose" ? "choose needs the caption of an entry"
                                                   : "expect needs a condition, e.g. V001=3");
  }

  // Splits an action into a target (the control) and an argument. The last part usually takes the
  // rest of the line, so `select 12 My row` gives the target `12` and the argument `My row`.
  // Whether the control exists is not checked here.
  bool ParseDialog(DialogAction& action) {
    using Kind = DialogAction::Kind;
    const std::string name = Lower(NextWord(rest_));
    if (name == "click" || name == "tab") {
      action.kind = name == "click" ? Kind::kClick : Kind::kTab;
      (name == "click" ? action.target : action.argument) = std::string(rest_);
      return !rest_.empty() || Fail(name == "click" ? "dialog click needs a control id or caption"
                                                    : "dialog tab needs a page caption");
    }
    if (name == "select" || name == "double-click") {
      action.kind = name == "select" ? Kind::kSelect : Kind::kDoubleClick;
      action.target = std::string(NextWord(rest_));
      action.argument = std::string(rest_);
      // The argument can only be present if the id before it was, so this one test covers both.
      return !action.argument.empty() || Fail("dialog " + name + " needs a control id and a row");
    }
    if (name == "text") {
      action.kind = Kind::kText;
      action.target = std::string(NextWord(rest_));
      action.argument = std::string(rest_);  // may be empty: the box is cleared
      return !action.target.empty() || Fail("dialog text needs an edit box id");
    }
    if (name == "set") {
      action.kind = Kind::kSet;
      action.target = std::string(NextWord(rest_));
      action.argument = std::string(NextWord(rest_));
      // Only the form is checked; the number stays text in the action. A missing id or number
      // leaves an empty argument, which fails here as well.
      if (!ParseInt<int>(action.argument))
        return Fail("dialog set needs a control id and a number");
      return AtEnd();
    }
    if (name == "mouse-down" || name == "mouse-move" || name == "mouse-up") {
      action.kind = name == "mouse-down"   ? Kind::kPointerPress
                    : name == "mouse-move" ? Kind::kPointerMove
                                           : Kind::kPointerRelease;
      action.target = std::string(NextWord(rest_));
      action.argument = std::string(rest_);
      return !action.argument.empty() ||
             Fail("dialog " + name + " needs a canvas id, X and Y (and a button)");
    }
    if (name == "caret" || name == "line") {
      action.kind = name == "caret" ? Kind::kCaret : Kind::kLine;
      action.target = std::string(NextWord(rest_));
      action.argument = std::string(rest_);
      return !action.argument.empty() ||
             Fail("dialog " + name + " needs a multi-line edit id and a line number");
    }
    if (name == "sort") {
      action.kind = Kind::kSort;
      action.target = std::string(NextWord(rest_));
      action.argument = std::string(rest_);
      return !action.argument.empty() || Fail("dialog sort needs a list id and a column caption");
    }
    if (name == "key") {
      action.kind = Kind::kKey;
      const std::string key = Lower(rest_);
      for (const char* known : {"Return", "Escape", "Up", "Down"}) {
        // Stores the listed spelling whatever the script's case, so `escape` becomes `Escape`. A
        // name that matches none leaves the argument empty, which the next check reports.
        if (key == Lower(known)) action.argument = known;
      }
      return !action.argument.empty() || Fail("dialog key takes Return, Escape, Up or Down");
    }
    return Fail("unknown dialog action " + Quoted(name) +
                " (click, select, double-click, text, set, tab, key, sort, mouse-down, mouse-move, "
                "mouse-up, caret or line)");
  }

  // NextWord has already trimmed `rest_`, so trailing blanks do not count as extra text.
  bool AtEnd() {
    if (rest_.empty()) return true;
    return Fail("unexpected " + Quoted(rest_) + " at the end");
  }

  // Returns false in every case, so callers can write `return Fail(...)` or `condition ||
  // Fail(...)`. It needs `error_`, which Parse sets first.
  bool Fail(const std::string& reason) {
    *error_ = "line " + std::to_string(line_) + ": " + reason;
    return false;
  }

  // The part of the line not yet consumed, a view into the script's text.
  std::string_view rest_;
  int line_;
  std::string* error_ = nullptr;
};

}  // namespace

// `error` may be null and is not touched on success. A text without events gives an empty list,
// not a failure.
std::optional<std::vector<ScriptedEvent>> ParseInputScript(std::string_view text,
                                                           std::string* error) {
  std::vector<ScriptedEvent> events;
  int line_number = 0;
  int stretch = 0;
  std::uint32_t previous_ms = 0;  // the line before's time in this stretch
  std::uint32_t latest_ms = 0;    // the stretch's latest time so far
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so messages match the file's own
    // numbering.
    ++line_number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // A last line without a newline has `end` equal to the size; the clamp keeps `end + 1` from
    // running past the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    line = Trim(StripComment(line));
    if (line.empty()) continue;
    std::string message;
    LineTime timing;
    std::optional<ScriptedEvent> event = LineParser(line, line_number).Parse(timing, &message);
    // After the first wait or choose only relative times are accepted. A scenario line without a
    // time passes, since it counts as `+0`.
    if (event && !timing.relative && stretch > 0) {
      event.reset();
      message = "line " + std::to_string(line_number) +
                ": after a wait or a choose, times count from the moment it ended: write +N";
    }
    // Added in 64 bits so the sum cannot wrap: 4294967000 + 500 is 4294967500, above the 32-bit
    // limit, and is refused below.
    const std::uint64_t ms = timing.relative ? std::uint64_t{previous_ms} + timing.ms : timing.ms;
    if (event && ms > std::numeric_limits<std::uint32_t>::max()) {
      event.reset();
      message = "line " + std::to_string(line_number) + ": the time is too late";
    }
    if (!event) {
      if (error != nullptr) *error = message;
      return std::nullopt;
    }
    event->source = std::string(line);
    event->stretch = stretch;
    // A wait begins once every earlier line has happened.
    event->ms = EndsStretch(*event) ? std::max(latest_ms, static_cast<std::uint32_t>(ms))
                                    : static_cast<std::uint32_t>(ms);
    // `previous_ms` follows the line before, even back in time, while `latest_ms` only grows.
    // After `500 click 1 1` and `100 move 2 2`, a bare `wait page` resolves to 100 but is raised
    // to 500.
    previous_ms = event->ms;
    latest_ms = std::max(latest_ms, event->ms);
    // The wait itself still belongs to the stretch it ends. The next line starts from zero, so
    // `+200` there means 200 ms into the new stretch.
    if (EndsStretch(*event)) {
      ++stretch;
      previous_ms = 0;
      latest_ms = 0;
    }
    events.push_back(std::move(*event));
  }
  // Stability matters beyond equal clicks: a wait has its stretch's latest time and was written
  // last, so it stays behind every event that shares that time.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) {
                     return a.stretch != b.stretch ? a.stretch < b.stretch : a.ms < b.ms;
                   });
  return events;
}

}  // namespace tsumugi

/*
 * Turns `_config` lines into a LayoutConfig through one table, which maps each key to a Target
 * saying where its value goes and how it is read. ForEachConfigEntry picks the entry lines and
 * hands key and value to LineParser::Apply, which chooses the reader by the Target's type.
 * Start-up parsing stops at the first bad number and keeps nothing, while the review runs the same
 * parser on a scratch configuration and carries on to collect findings. The table holds raw
 * pointers into the configuration it was bound to, so that object must stay in place while the
 * parser is used.
 */
#include "config/layout_config.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/decimal_text.h"
#include "core/script_text.h"
#include "core/text_compare.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

// The whole value is stored, separators included: `TITLE:A:B` gives `A:B`, since only the first
// colon ends the key.
struct Text {
  std::string* place;
};
struct Texts {  // fields 0..n-1
  std::span<std::string> places;
};
// With `first_field` false, `10,5` is refused as not a number; with it true, the 10 is taken and
// the rest is ignored.
struct Number {
  int* place;
  bool first_field;  // only field 0 of a list, rather than the whole value
};
// The number of places is the number of fields a line must have: a missing one fails as not a
// number, and extra ones are ignored.
struct Numbers {  // fields 0..n-1, each into its own place
  std::vector<int*> places;
};
struct SpeakerKey {};  // index, name, colour
struct QuickButtonKey {
  int button;
};
using Target = std::variant<Text, Texts, Number, Numbers, SpeakerKey, QuickButtonKey>;

using KeyTable = std::unordered_map<std::string_view, Target>;

// Keys must be spelled in upper case here, because entry keys are upper-cased before the lookup.
// The map stores views, so each key has to be a literal or something else that outlives the table.
KeyTable BindKeys(LayoutConfig& c) {
  KeyTable t;
  const auto text = [&](std::string_view key, std::string& field) { t[key] = Text{&field}; };
  const auto number = [&](std::string_view key, int& field) { t[key] = Number{&field, false}; };
  const auto first = [&](std::string_view key, int& field) { t[key] = Number{&field, true}; };
  const auto group = [&](std::string_view key, std::span<int> fields) {
    Numbers target;
    for (int& field : fields) target.places.push_back(&field);
    t[key] = std::move(target);
  };

  text("TITLE", c.TITLE);
  text("MAKER", c.MAKER);
  text("MAKER_REG", c.MAKER_REG);
  text("GAME_ID", c.GAME_ID);
  text("DEFAULT_NAME", c.DEFAULT_NAME);
  text("DEFAULT_NAME2", c.DEFAULT_NAME2);
  text("DEFAULT_NAME3", c.DEFAULT_NAME3);
  text("DEFAULT_NAME4", c.DEFAULT_NAME4);
  // No pointer is bound because the line's own first field selects the entry.
  t["NAME"] = SpeakerKey{};

  number("TXW_OFS_X", c.TXW_OFS_X);
  number("TXW_OFS_Y", c.TXW_OFS_Y);
  number("TXW_OFS_Y2", c.TXW_OFS_Y2);
  number("TXW_SIZE_X", c.TXW_SIZE_X);
  number("TXW_SIZE_Y", c.TXW_SIZE_Y);
  number("TXW_COLOR_R", c.TXW_COLOR_R);
  number("TXW_COLOR_G", c.TXW_COLOR_G);
  number("TXW_COLOR_B", c.TXW_COLOR_B);
  number("TXW_ALPHA", c.TXW_ALPHA);
  number("TXW_ALPHA2", c.TXW_ALPHA2);
  text("FONT_NAME", c.FONT_NAME);
  number("FONT_SIZE", c.FONT_SIZE);
  number("TX_OFS_X", c.TX_OFS_X);
  number("TX_OFS_Y", c.TX_OFS_Y);
  number("TX_PITCH_X", c.TX_PITCH_X);
  number("TX_PITCH_Y", c.TX_PITCH_Y);
  number("MOJI_MAX_X", c.MOJI_MAX_X);
  number("MOJI_MAX_Y", c.MOJI_MAX_Y);
  number("TX2_OFS_X", c.TX2_OFS_X);
  number("TX2_OFS_Y", c.TX2_OFS_Y);
  number("TX2_PITCH_X", c.TX2_PITCH_X);
  number("TX2_PITCH_Y", c.TX2_PITCH_Y);
  number("MOJI_MAX2_X", c.MOJI_MAX2_X);
  number("MOJI_MAX2_Y", c.MOJI_MAX2_Y);
  number("NP_OFS_X", c.NP_OFS_X);
  number("NP_OFS_Y", c.NP_OFS_Y);
  number("NP_SZ_X", c.NP_SZ_X);
  number("NP_SZ_Y", c.NP_SZ_Y);
  number("NP_TYPE", c.NP_TYPE);
  number("CLICK_WAIT_OFS_X", c.CLICK_WAIT_OFS_X);
  number("CLICK_WAIT_OFS_Y", c.CLICK_WAIT_OFS_Y);
  number("CLICK_WAIT_SIZE_X", c.CLICK_WAIT_SIZE_X);
  number("CLICK_WAIT_SIZE_Y", c.CLICK_WAIT_SIZE_Y);
  number("CLICK_WAIT_PAT", c.CLICK_WAIT_PAT);
  number("CLICK_WAIT_TIMING", c.CLICK_WAIT_TIMING);

  number("SELECT_Y_POS", c.SELECT_Y_POS);
  number("SELECT_Y_PITCH", c.SELECT_Y_PITCH);
  number("SELECT_EXPAND", c.SELECT_EXPAND);
  number("SELECT_TXT_OY", c.SELECT_TXT_OY);

  number("SPD_MAX", c.SPD_MAX);
  number("SPD_OFS_X", c.SPD_OFS_X);
  number("SPD_OFS_Y", c.SPD_OFS_Y);
  number("SPD_DOT_OFS_X", c.SPD_DOT_OFS_X);
  number("SPD_DOT_OFS_Y", c.SPD_DOT_OFS_Y);
  number("SPD_DOT_SIZE", c.SPD_DOT_SIZE);
  number("SPD_DIR", c.SPD_DIR);
  number("SPD_TW", c.SPD_TW);

  number("PANEL_USE", c.PANEL_USE);
  group("PANEL_BASE", c.PANEL_BASE);
  group("PANEL_YES", c.PANEL_YES);
  group("PANEL_NO", c.PANEL_NO);

  number("KVD_GRA", c.KVD_GRA);
  number("KVD_GJP", c.KVD_GJP);
  number("KVD_GDT", c.KVD_GDT);
  number("KVD_WAV", c.KVD_WAV);
  number("KVD_OGG", c.KVD_OGG);
  number("KVD_SE", c.KVD_SE);
  number("KVD_ANIM", c.KVD_ANIM);

  number("VOLUME1", c.VOLUME1);
  number("VOLUME2", c.VOLUME2);
  number("VOLUME3", c.VOLUME3);
  number("VOLUME4", c.VOLUME4);

  number("TACHI_TYPE", c.TACHI_TYPE);

  t["CFG_GRA"] = Texts{c.CFG_GRA};
  group("CFG_WM_WIN", c.CFG_WM_WIN);
  group("CFG_WM_FULL", c.CFG_WM_FULL);
  group("CFG_GM_NORMAL", c.CFG_GM_NORMAL);
  group("CFG_GM_FAST", c.CFG_GM_FAST);
  group("CFG_TM_NORMAL", c.CFG_TM_NORMAL);
  group("CFG_TM_FAST", c.CFG_TM_FAST);
  group("CFG_MS_STOP", c.CFG_MS_STOP);
  group("CFG_MS_NONE", c.CFG_MS_NONE);
  group("CFG_MW_SCENE", c.CFG_MW_SCENE);
  group("CFG_MW_LOG", c.CFG_MW_LOG);
  group("CFG_CLOSE", c.CFG_CLOSE);
  group("CFG_DETAIL", c.CFG_DETAIL);
  group("CFG_DEFAULT", c.CFG_DEFAULT);
  group("CFG_VOL_DEFAULT", c.CFG_VOL_DEFAULT);
  group("CFG_VOL_CVTEST", c.CFG_VOL_CVTEST);
  group("CFG_AUTO", c.CFG_AUTO);
  group("CFG_VOL_BAR", c.CFG_VOL_BAR);
  static constexpr std::array<std::string_view, 4> kVolumeBars = {"CFG_VOL1", "CFG_VOL2",
                                                                  "CFG_VOL3", "CFG_VOL4"};
  for (std::size_t i = 0; i < kVolumeBars.size(); ++i) {
    // One line fills the same slot of two arrays: `CFG_VOL2:30,40` sets cfg_vol_x[1] to 30 and
    // cfg_vol_y[1] to 40.
    t[kVolumeBars[i]] = Numbers{{&c.cfg_vol_x[i], &c.cfg_vol_y[i]}};
  }
  text("CFG_VOL_KNOB", c.CFG_VOL_KNOB);
  text("CFG_AUTO_KNOB", c.CFG_AUTO_KNOB);
  group("CFG_RIGHT_CLICK", c.CFG_RIGHT_CLICK);
  group("CFG_HSE", c.CFG_HSE);
  group("CFG_SOUND", c.CFG_SOUND);
  group("CFG_SHASEL_SIZE", c.CFG_SHASEL_SIZE);
  group("CFG_SHASEL1", c.cfg_shasel[0]);
  group("CFG_SHASEL2", c.cfg_shasel[1]);
  group("CFG_SHASEL3", c.cfg_shasel[2]);

  group("LOG_BAR", c.LOG_BAR);
  group("LOG_BAR_INSIDE", c.LOG_BAR_INSIDE);
  group("LOG_BAR_UP", c.LOG_BAR_UP);
  group("LOG_BAR_DOWN", c.LOG_BAR_DOWN);
  group("LOG_WINDOW", c.LOG_WINDOW);
  first("LOG_FONTSIZE", c.LOG_FONTSIZE);
  first("LOG_PITCH", c.LOG_PITCH);
  first("LOG_LINES", c.LOG_LINES);

  for (int n = 1; n <= kQuickButtonCount; ++n) {
    // The key list starts at 0 but the button tables at 1, so button 1 takes kQuickButtonKeys[0]
    // and writes slot 1.
    t[kQuickButtonKeys[n - 1]] = QuickButtonKey{n};
  }
  return t;
}

// Commas and colons separate alike, and the pieces are views into `value`. Empty pieces are kept
// so that positions hold: `1,,3` gives three fields, and an empty value gives one empty field.
// Neither separator can be the second byte of a Shift-JIS character, so a bytewise scan does not
// split one.
std::vector<std::string_view> SplitFields(std::string_view value) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || value[i] == ',' || value[i] == ':') {
      fields.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

std::string_view FieldAt(const std::vector<std::string_view>& fields, std::size_t i) {
  return i < fields.size() ? fields[i] : std::string_view();
}

// Digits step by 16, so F gives 240 and G is the extra digit that reaches the full 255. Lower-case
// letters count as 0 here, which is why the caller upper-cases first.
int ColourDigit(char c) {
  if (c >= '0' && c <= '9') return (c - '0') * 16;
  if (c >= 'A' && c <= 'F') return (c - 'A' + 10) * 16;
  if (c == 'G') return 255;
  return 0;
}

// Three characters R, G, B; a character past the end counts as 0.
int SpeakerColour(std::string_view field) {
  const std::string upper = UpperCaseSjis(field);
  // A missing or empty colour field means white, not black.
  if (upper.empty()) return 0xFFFFFF;
  const auto at = [&](std::size_t i) { return i < upper.size() ? ColourDigit(upper[i]) : 0; };
  // The first character lands in the low byte: `F0G` is 240, 0 and 255, giving 0xFF00F0.
  return at(0) | (at(1) << 8) | (at(2) << 16);
}

// Applies one entry at a time to the configuration it was built on. Apply notes the line and key
// so that Integer, which every numeric path ends in, can name them in the error.
class LineParser {
 public:
  LineParser(LayoutConfig& config, ConfigError* error)
      : keys_(BindKeys(config)), config_(config), error_(error) {}

  bool Knows(std::string_view key) const { return keys_.count(key) != 0; }

  bool Apply(int line_number, std::string_view key, std::string_view value) {
    const auto found = keys_.find(key);
    // An unknown key counts as success, so start-up skips it; the review has to ask Knows first to
    // tell the difference.
    if (found == keys_.end()) return true;
    line_ = line_number;
    key_ = key;
    const Target& target = found->second;
    const auto fields = SplitFields(value);
    if (const auto* t = std::get_if<Text>(&target)) {
      *t->place = std::string(value);
    } else if (const auto* t = std::get_if<Texts>(&target)) {
      for (std::size_t i = 0; i < t->places.size(); ++i) {
        t->places[i] = std::string(FieldAt(fields, i));
      }
    } else if (const auto* t = std::get_if<Number>(&target)) {
      return t->first_field ? Integer(FieldAt(fields, 0), 0, true, *t->place)
                            : Integer(value, 0, false, *t->place);
    } else if (const auto* t = std::get_if<Numbers>(&target)) {
      return Integers(fields, 0, t->places);
    } else if (std::holds_alternative<SpeakerKey>(target)) {
      return Speaker(fields);
    } else if (const auto* t = std::get_if<QuickButtonKey>(&target)) {
      return QuickButton(fields, t->button);
    }
    return true;
  }

 private:
  // All fields are checked before any is stored, so a failing line changes nothing.
  bool Integers(const std::vector<std::string_view>& fields, std::size_t first,
                const std::vector<int*>& places) {
    // `first` shifts both the field read and the number reported, so errors name the position on
    // the line even when the list starts later.
    std::vector<int> values(places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (!Integer(FieldAt(fields, first + i), first + i, true, values[i])) return false;
    }
    for (std::size_t i = 0; i < places.size(); ++i) *places[i] = values[i];
    return true;
  }

  bool Speaker(const std::vector<std::string_view>& fields) {
    int index = 0;
    if (!Integer(FieldAt(fields, 0), 0, true, index)) return false;
    // Indexes 0 to 59 exist; another number leaves the configuration as it was and lets parsing go
    // on, whereas a first field that is no number stops it.
    if (index < 0 || index >= kSpeakerCount) return true;  // no such entry
    SpeakerEntry& entry = config_.NAME[static_cast<std::size_t>(index)];
    entry.name = std::string(FieldAt(fields, 1));
    entry.colour = SpeakerColour(FieldAt(fields, 2));
    entry.defined = true;
    return true;
  }

  // Field 0 is the use; the six sizes and positions are read only when it is not 0, so `QB_MS:0`
  // is a complete line but `QB_MS:1` fails at field 2.
  bool QuickButton(const std::vector<std::string_view>& fields, int button) {
    int use = 0;
    if (!Integer(FieldAt(fields, 0), 0, true, use)) return false;
    const auto n = static_cast<std::size_t>(button);
    if (use != 0) {
      LayoutConfig& c = config_;
      const std::vector<int*> places = {&c.qb_width[n], &c.qb_height[n],   &c.qb_x[n],
                                        &c.qb_y[n],     &c.qb_colour_x[n], &c.qb_colour_y[n]};
      if (!Integers(fields, 1, places)) return false;
    }
    config_.qb_use[n] = use;
    return true;
  }

  // `field` counts from 0 and is reported from 1. `out` keeps its value on failure, because
  // ParseDecimal writes it only on success.
  bool Integer(std::string_view text, std::size_t field, bool in_list, int& out) {
    const DecimalStatus status = ParseDecimal(text, out);
    if (status == DecimalStatus::kOk) return true;
    if (error_ != nullptr) {
      std::string detail = SjisToUtf8(key_) + ": '" + SjisToUtf8(text) + "'";
      if (in_list) detail += " (field " + std::to_string(field + 1) + ")";
      detail += status == DecimalStatus::kOutOfRange ? " is out of range" : " is not a number";
      std::string message = "_config line " + std::to_string(line_) + ": " + detail;
      *error_ = ConfigError{line_, std::string(key_), std::string(text), std::move(message),
                            std::move(detail)};
    }
    return false;
  }

  KeyTable keys_;
  LayoutConfig& config_;
  ConfigError* error_;
  int line_ = 0;
  // A view of the caller's key, valid only during the Apply call that set it.
  std::string_view key_;
};

}  // namespace

namespace {

// Calls `entry(line_number, key, value)` for every line that start-up reads as an entry, until
// the end or the "END" line; stops early when `entry` returns false.
template <typename Entry>
void ForEachConfigEntry(const std::uint8_t* data, std::size_t size, Entry entry) {
  ForEachScriptLine(data, size, [&](int line_number, std::string_view line) {
    // Only the exact line counts: `end`, or `END` with a blank after it, does not stop the
    // reading.
    if (line == "END") return false;
    if (line.empty() || line.front() == ';' || line.front() == '*') return true;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    // Blanks belong to the key: "DEFAULT_NAME :A" sets nothing.
    return entry(line_number, UpperCaseSjis(line.substr(0, colon)), line.substr(colon + 1));
  });
}

}  // namespace

// Parsing goes into a local object so that the caller's one is replaced as a whole or not at all.
// Data without a single entry still succeeds and replaces `config` with the default one.
bool ParseLayoutConfiguration(const std::uint8_t* data, std::size_t size, LayoutConfig& config,
                              ConfigError* error) {
  LayoutConfig parsed;
  LineParser parser(parsed, error);
  bool ok = true;
  ForEachConfigEntry(data, size,
                     [&](int line_number, const std::string& key, std::string_view value) {
                       ok = parser.Apply(line_number, key, value);
                       return ok;
                     });
  if (ok) config = std::move(parsed);
  return ok;
}

// A line that fails changes nothing in `scratch` and is not recorded as set, so one bad line
// yields one finding and later lines are still judged.
std::vector<ConfigFinding> ReviewLayoutConfiguration(const std::uint8_t* data, std::size_t size) {
  std::vector<ConfigFinding> findings;
  LayoutConfig scratch;
  ConfigError error;
  LineParser parser(scratch, &error);
  std::unordered_map<std::string, int> first_line;
  const auto review = [&](int line_number, const std::string& key, std::string_view value) {
    if (!parser.Knows(key)) {
      findings.push_back({line_number, false, "unknown _config key '" + SjisToUtf8(key) + "'"});
      return;
    }
    if (!parser.Apply(line_number, key, value)) {
      findings.push_back({line_number, true, error.detail + "; the game does not start"});
      return;
    }
    // Speaker entries repeat the key with their own index; the index is what must not repeat.
    std::string identity = key;
    if (key == "NAME") {
      int index = 0;
      // Apply has already accepted this field, so the result needs no check. Using the parsed
      // index makes `NAME:5` and `NAME:05` the same entry.
      ParseDecimal(value.substr(0, value.find_first_of(",:")), index);
      if (index < 0 || index >= kSpeakerCount) {
        findings.push_back({line_number, true,
                            "speaker " + std::to_string(index) + " does not exist (0 to " +
                                std::to_string(kSpeakerCount - 1) + ")"});
        return;
      }
      identity += ":" + std::to_string(index);
    }
    const auto [seen, fresh] = first_line.emplace(identity, line_number);
    if (!fresh) {
      findings.push_back({line_number, false,
                          "_config key '" + SjisToUtf8(identity) + "' is set again (line " +
                              std::to_string(seen->second) + " is overridden)"});
    }
  };
  ForEachConfigEntry(data, size,
                     [&](int line_number, const std::string& key, std::string_view value) {
                       review(line_number, key, value);
                       return true;
                     });
  return findings;
}

ArchiveCounts ArchiveCountsOf(const LayoutConfig& config) {
  return ArchiveCounts{.gra = config.KVD_GRA,
                       .gjp = config.KVD_GJP,
                       .wav = config.KVD_WAV,
                       .ogg = config.KVD_OGG,
                       .se = config.KVD_SE,
                       .anim = config.KVD_ANIM};
}

// Binds the same table the parser uses, so the list cannot drift from what is read. Keys are
// copied out and sorted because the map has no fixed order.
std::vector<std::string> LayoutConfigKeys() {
  LayoutConfig scratch;
  std::vector<std::string> keys;
  for (const auto& entry : BindKeys(scratch)) keys.emplace_back(entry.first);
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace tsumugi

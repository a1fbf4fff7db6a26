/*
 * Builds a dialog with three name fields as a DialogModel and takes over what the player typed.
 * Text is UTF-8 in the edit controls and Shift-JIS in the caller's array, the settings and the
 * defaults, so it is converted when the fields are filled and again on confirmation. Button2 only
 * refills the fields, while Button1 runs Accept, which checks and copies the names and then saves
 * them. Edit ids, value names, defaults and settings members are matched by index alone, so their
 * order must stay the same.
 */
#include "settings/name_entry.h"

#include <optional>

#include "core/shift_jis.h"
#include "platform/encoding.h"

namespace tsumugi {
namespace {

constexpr std::array<const char*, kPlayerNames> kEdits = {"Edit1", "Edit2", "Edit3"};
constexpr std::array<const char*, kPlayerNames> kValueNames = {"PlayerName", "PlayerName2",
                                                               "PlayerName3"};

// 0x7F is left out, as Shift-JIS has no trail byte there.
bool IsSjisTrail(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

std::array<std::string_view, kPlayerNames> Defaults(const LayoutConfig& c) {
  return {c.DEFAULT_NAME, c.DEFAULT_NAME2, c.DEFAULT_NAME3};
}

std::array<std::string*, kPlayerNames> SettingNames(Settings& s) {
  return {&s.PlayerName, &s.PlayerName2, &s.PlayerName3};
}

}  // namespace

bool IsValidPlayerName(std::string_view name, std::string_view default_name) {
  if (name == default_name) return true;
  // The even size is also what keeps name[i + 1] in range below. Six two-byte characters make 12
  // bytes and pass; five of them and one ASCII letter make 11 and fail.
  if (name.empty() || name.size() > kMaxNameBytes || name.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < name.size(); i += 2) {
    if (!IsSjisLead(static_cast<std::uint8_t>(name[i])) ||
        !IsSjisTrail(static_cast<std::uint8_t>(name[i + 1]))) {
      return false;
    }
  }
  return true;
}

int NameChangedFlag(std::string_view name, std::string_view nickname, const LayoutConfig& c) {
  return name != c.DEFAULT_NAME || nickname != c.DEFAULT_NAME2 ? 1 : 0;
}

NameEntryDialog::NameEntryDialog(std::array<std::string, kPlayerNames>& names, Settings& settings,
                                 const LayoutConfig& config, RegistryStore& store)
    : names_(names), settings_(settings), config_(config), store_(store) {
  model_.caption = "名前の変更";
  const std::array<const char*, kPlayerNames> labels = {"名前", "あだ名", "苗字"};
  model_.controls = {
      {.id = "StaticText1",
       .kind = ControlKind::kLabel,
       .caption = "主人公の名前を入力してください。"},
      {.id = "StaticText2", .kind = ControlKind::kLabel, .caption = "（全角６文字以内）"},
  };
  for (int i = 0; i < kPlayerNames; ++i) {
    const auto n = static_cast<std::size_t>(i);
    model_.controls.push_back({.id = kEdits[n],
                               .kind = ControlKind::kEdit,
                               .caption = labels[n],
                               .text = SjisToUtf8(names_[n]),
                               .width = 160});
  }
  model_.controls.push_back(
      {.id = "Button2", .kind = ControlKind::kButton, .caption = "デフォルト"});
  model_.controls.push_back({.id = "Button1",
                             .kind = ControlKind::kButton,
                             .caption = "ＯＫ",
                             .closes_with = 1,
                             .same_line = true});
  model_.default_button = "Button1";
  model_.focus = kEdits[0];
  // The handler holds this, so the dialog object must outlive any use of its model.
  model_.on_click = [this](DialogModel& model, DialogControl& button) {
    if (button.id == "Button2") {
      const auto defaults = Defaults(config_);
      // Only the visible text changes here; names, settings and store keep their values until
      // Button1 is clicked.
      for (std::size_t n = 0; n < kEdits.size(); ++n) {
        model.Find(kEdits[n])->text = SjisToUtf8(defaults[n]);
      }
    } else if (button.id == "Button1") {
      Accept(model);
    }
  };
}

// Names are taken in order; the first that is not valid gets its former name back, and the
// dialog stays open with the names before it accepted.
void NameEntryDialog::Accept(DialogModel& model) {
  const auto defaults = Defaults(config_);
  const auto setting_names = SettingNames(settings_);
  for (std::size_t n = 0; n < kEdits.size(); ++n) {
    DialogControl& edit = *model.Find(kEdits[n]);
    const std::optional<std::string> name = Utf8ToSjis(edit.text);
    if (!name || !IsValidPlayerName(*name, defaults[n])) {
      // names_[n] is assigned only after the check, so it still holds the former name at this
      // point.
      edit.text = SjisToUtf8(names_[n]);
      model.Refuse("全角６文字以内の名前を入力してください。");
      return;
    }
    names_[n] = *name;
    *setting_names[n] = *name;
  }
  // A separate loop, reached only when no name was refused, so a refusal at the third field leaves
  // the store untouched although the first two names are already in memory.
  for (std::size_t n = 0; n < kEdits.size(); ++n) {
    store_.WriteString(config_.GAME_ID, kValueNames[n], names_[n]);
  }
}

}  // namespace tsumugi

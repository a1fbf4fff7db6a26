#pragma once
// TForm2, the name entry "名前の変更" of `@setname`: the hero's given name, nickname and family
// name, which become the string variables $0..$2 and the settings PlayerName..PlayerName3.

#include <array>
#include <string>
#include <string_view>

#include "config/layout_config.h"
#include "platform/dialog_model.h"
#include "settings/registry_store.h"
#include "settings/settings.h"

namespace tsumugi {

inline constexpr int kPlayerNames = 3;
inline constexpr std::size_t kMaxNameBytes = 12;  // six full-width characters

// 1 to 12 bytes of whole two-byte characters; the game's own default always passes, whatever
// it is made of, so that "デフォルト" and then "ＯＫ" can close the dialog.
bool IsValidPlayerName(std::string_view sjis, std::string_view default_name);

// System variable 6: 1 when the given name or the nickname differs from its default, which
// makes `@cv` prefer the voices that call the hero by name.
int NameChangedFlag(std::string_view name, std::string_view nickname, const LayoutConfig& config);

class NameEntryDialog {
 public:
  // `names` are $0..$2 (Shift-JIS); each name the player confirms goes there and into the
  // settings at once, and all three into the store when every one of them is valid.
  NameEntryDialog(std::array<std::string, kPlayerNames>& names, Settings& settings,
                  const LayoutConfig& config, RegistryStore& store);
  NameEntryDialog(const NameEntryDialog&) = delete;
  NameEntryDialog& operator=(const NameEntryDialog&) = delete;

  DialogModel& model() { return model_; }

 private:
  void Accept(DialogModel& model);

  std::array<std::string, kPlayerNames>& names_;
  Settings& settings_;
  const LayoutConfig& config_;
  RegistryStore& store_;
  DialogModel model_;
};

}  // namespace tsumugi

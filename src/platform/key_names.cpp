/*
 * Finds a key's record by its name or by its SDL key code. Letters and digits are computed by
 * CharacterKey, and the other keys come from a table that both lookups scan. Names pass through
 * the aliases first, so an alias only has to lead to a table name.
 */
#include "platform/key_names.h"

#include <SDL_keycode.h>

#include <string_view>

#include "platform/platform.h"

namespace tsumugi {
namespace {

// Several rows may share a virtual key, as Return and Keypad Enter do, but names and SDL codes
// must differ, since the first match wins. The function keys count up from kF1, so F5 is kF1 + 4.
constexpr KeyInfo kNamedKeys[] = {
    {"Return", SDLK_RETURN, key::kReturn, '\r'},
    {"Keypad Enter", SDLK_KP_ENTER, key::kReturn, '\r'},
    {"Escape", SDLK_ESCAPE, key::kEscape, '\x1b'},
    {"Backspace", SDLK_BACKSPACE, key::kBackspace, '\b'},
    {"Tab", SDLK_TAB, key::kTab, '\t'},
    {"Space", SDLK_SPACE, key::kSpace, ' '},
    {"Left Ctrl", SDLK_LCTRL, key::kControl, 0},
    {"Right Ctrl", SDLK_RCTRL, key::kControl, 0},
    {"Left Shift", SDLK_LSHIFT, key::kShift, 0},
    {"Right Shift", SDLK_RSHIFT, key::kShift, 0},
    {"Left Alt", SDLK_LALT, key::kAlt, 0},
    {"Right Alt", SDLK_RALT, key::kAlt, 0},
    {"Up", SDLK_UP, key::kUp, 0},
    {"Down", SDLK_DOWN, key::kDown, 0},
    {"Left", SDLK_LEFT, key::kLeft, 0},
    {"Right", SDLK_RIGHT, key::kRight, 0},
    {"PageUp", SDLK_PAGEUP, key::kPageUp, 0},
    {"PageDown", SDLK_PAGEDOWN, key::kPageDown, 0},
    {"Home", SDLK_HOME, key::kHome, 0},
    {"End", SDLK_END, key::kEnd, 0},
    {"Delete", SDLK_DELETE, key::kDelete, 0},
    {"F1", SDLK_F1, key::kF1, 0},
    {"F2", SDLK_F2, key::kF1 + 1, 0},
    {"F3", SDLK_F3, key::kF1 + 2, 0},
    {"F4", SDLK_F4, key::kF1 + 3, 0},
    {"F5", SDLK_F5, key::kF1 + 4, 0},
    {"F6", SDLK_F6, key::kF1 + 5, 0},
    {"F7", SDLK_F7, key::kF1 + 6, 0},
    {"F8", SDLK_F8, key::kF1 + 7, 0},
    {"F9", SDLK_F9, key::kF1 + 8, 0},
    {"F10", SDLK_F10, key::kF1 + 9, 0},
    {"F11", SDLK_F11, key::kF1 + 10, 0},
    {"F12", SDLK_F12, key::kF1 + 11, 0},
};

struct Alias {
  std::string_view alias;
  std::string_view name;
};

// The second name must be one found in kNamedKeys, because aliases are resolved once and not
// chained.
constexpr Alias kAliases[] = {
    {"Enter", "Return"},      {"Esc", "Escape"},       {"Ctrl", "Left Ctrl"},
    {"Control", "Left Ctrl"}, {"Shift", "Left Shift"}, {"Alt", "Left Alt"},
};

// SDL names letter keys in upper case; these give the names storage.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

// ASCII only and independent of the locale.
char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToUpper(a[i]) != ToUpper(b[i])) return false;
  }
  return true;
}

// Letters and digits: the SDL key code is the unshifted character, the virtual key the
// upper-case one.
std::optional<KeyInfo> CharacterKey(char c) {
  const char upper = ToUpper(c);
  if (upper >= 'A' && upper <= 'Z') {
    const char lower = static_cast<char>(upper - 'A' + 'a');
    // For `q` or `Q` this gives the name `Q`, the code 'q', the virtual key 'Q' and the character
    // 'q'. The name points into kLetters, so it stays valid after the call.
    return KeyInfo{kLetters.substr(upper - 'A', 1), lower, upper, lower};
  }
  if (c >= '0' && c <= '9') return KeyInfo{kDigits.substr(c - '0', 1), c, c, c};
  return std::nullopt;
}

}  // namespace

std::optional<KeyInfo> FindKeyByName(std::string_view name) {
  // No table name or alias is a single character, so nothing is missed by stopping here.
  if (name.size() == 1) return CharacterKey(name[0]);
  for (const Alias& alias : kAliases) {
    if (EqualsIgnoringCase(name, alias.alias)) {
      name = alias.name;
      break;
    }
  }
  for (const KeyInfo& info : kNamedKeys) {
    if (EqualsIgnoringCase(name, info.name)) return info;
  }
  return std::nullopt;
}

std::optional<KeyInfo> FindKeyBySdlKeycode(std::int32_t sdl_keycode) {
  // The range is tested before the cast, because SDL codes for keys such as the arrows do not fit
  // in a char.
  if (sdl_keycode >= 'a' && sdl_keycode <= 'z') return CharacterKey(static_cast<char>(sdl_keycode));
  if (sdl_keycode >= '0' && sdl_keycode <= '9') return CharacterKey(static_cast<char>(sdl_keycode));
  for (const KeyInfo& info : kNamedKeys) {
    if (info.sdl_keycode == sdl_keycode) return info;
  }
  return std::nullopt;
}

}  // namespace tsumugi

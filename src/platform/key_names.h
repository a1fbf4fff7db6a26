#pragma once
// The one table of keyboard keys: their SDL names (which the scripted-input files use), their
// SDL key codes and the virtual-key numbers of platform.h that the engine's handlers see.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tsumugi {

struct KeyInfo {
  std::string_view name;     // SDL's name ("Left Ctrl"); letters in upper case
  std::int32_t sdl_keycode;  // SDL_Keycode
  int virtual_key;           // key:: numbers of platform.h
  char character;            // what typing the key gives without modifiers, or 0
};

// Case-insensitive; also accepts a few common aliases ("Enter", "Esc", "Ctrl", "Shift", "Alt").
std::optional<KeyInfo> FindKeyByName(std::string_view name);

// Nothing for keys the engine has no number for.
std::optional<KeyInfo> FindKeyBySdlKeycode(std::int32_t sdl_keycode);

}  // namespace tsumugi
